# Sourced after prologue.sh by the runs that pick a plate, with the script's own arguments in
# place: makes a plate folder in WORK/plates (two pictures, a file that is no picture and a
# 10 MB one), sets SHOTS (the optional second argument, made absolute) and defines shot NAME,
# which writes a screenshot line into a script only when pictures are asked for.
SHOTS=${2:+$(realpath -m "$2")}
mkdir -p "$WORK/plates"
python3 "$HERE/make_plates.py" "$WORK/plates"
shot() { [ -n "$SHOTS" ] && echo "screenshot $WORK/$1.png" || true; }
