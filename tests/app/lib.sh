# Shared by the program tests: a fresh data and state folder, and plain failure messages.
set -euo pipefail
BAYMARK=$1
HERE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_STATE_HOME="$WORK/state"
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_line() {  # expect_line FILE TEXT: some line of FILE contains TEXT
  grep -qF -- "$2" "$1" || { echo "--- output:"; cat "$1"; fail "no line with: $2"; }
}
