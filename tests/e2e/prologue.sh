# Sourced first by the e2e and picture scripts written in shell, with the script's own
# arguments in place: stops at the first error and sets BAYMARK (the program, the first
# argument, made absolute), HERE (this folder) and WORK (a scratch folder removed at exit).
set -euo pipefail
BAYMARK=$(realpath "$1")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
