#!/usr/bin/env python3
"""Runs one automation script through the real program and checks what it printed.

    run.py BAYMARK SCRIPT

The program runs headless on a fresh, empty save folder. A line "#restart" ends one launch and
starts the next on the same save folder (what a player keeps between runs). A comment line "#> FIELD OP VALUE"
checks the JSON line printed by the command just above it, for example

    get-int Coins
    #> value == 280
    position PlayerCar
    #> value[0] > 0.5

OP is one of == != < <= > >=; VALUE is JSON (true, 280, "180 "). The run must end with exit
code 0 and every check must hold. A line "#args ..." adds options to every launch (for
example "#args --ads --ad-latency 0.2").
"""
import json
import operator
import os
import re
import subprocess
import sys
import tempfile

OPS = {"==": operator.eq, "!=": operator.ne, "<": operator.lt, "<=": operator.le, ">": operator.gt, ">=": operator.ge}


def checks(script):
    out, command_line = [], None
    with open(script) as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip()
            if text.startswith("#>"):
                m = re.match(r"#>\s*(\S+)\s+(==|!=|<=|>=|<|>)\s+(.+)$", text)
                if not m or command_line is None:
                    sys.exit("%s:%d: bad check %r" % (script, number, text))
                out.append((number, command_line, m.group(1), m.group(2), json.loads(m.group(3))))
            elif text and not text.startswith("#"):
                command_line = number
    return out


def field(value, path):
    for name, index in re.findall(r"([A-Za-z_]+)|\[(\d+)\]", path):
        value = value[name] if name else value[int(index)]
    return value


def main():
    baymark, script = sys.argv[1], sys.argv[2]
    expected = checks(script)
    with open(script) as f:
        lines = f.readlines()
    cuts = [i for i, line in enumerate(lines) if line.strip() == "#restart"]
    extra = [word for line in lines if line.startswith("#args ") for word in line.split()[1:]]
    bounds = list(zip([0] + [c + 1 for c in cuts], cuts + [len(lines)]))
    printed, failures, stdout, stderr = {}, [], "", ""
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"), XDG_DATA_HOME=os.path.join(work, "share"))
        for launch, (begin, end) in enumerate(bounds, 1):
            # Earlier launches' lines stay as blank lines, so line numbers match the file.
            part = os.path.join(work, "launch%d.script" % launch)
            with open(part, "w") as f:
                f.writelines(["\n"] * begin + lines[begin:end])
            run = subprocess.run([baymark, "--headless", "--script", part, "--data-dir", os.path.join(work, "save")] + extra,
                                 capture_output=True, text=True, env=env, timeout=300)
            stdout += run.stdout
            stderr += run.stderr
            for line in run.stdout.splitlines():
                if line.startswith("{"):
                    entry = json.loads(line)
                    printed[entry.get("line")] = entry
            if run.returncode != 0:
                failures.append("launch %d: exit code %d" % (launch, run.returncode))
    run = subprocess.CompletedProcess([], 0, stdout, stderr)
    for number, command, path, op, want in expected:
        entry = printed.get(command)
        if entry is None:
            failures.append("line %d: the command on line %d printed nothing" % (number, command))
            continue
        try:
            got = field(entry, path)
        except (KeyError, IndexError, TypeError):
            failures.append("line %d: no %s in %s" % (number, path, json.dumps(entry)))
            continue
        if not OPS[op](got, want):
            failures.append("line %d: %s is %s, expected %s %s" % (number, path, json.dumps(got), op, json.dumps(want)))
    if failures:
        print(run.stdout)
        print(run.stderr[-4000:], file=sys.stderr)
        for f in failures:
            print("FAIL: " + f, file=sys.stderr)
        sys.exit(1)
    print("%s: %d checks passed" % (os.path.basename(script), len(expected)))


if __name__ == "__main__":
    main()
