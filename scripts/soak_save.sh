#!/usr/bin/env bash
# Crash injection for saving and auto-saving (not part of ./test.sh): a loop of saves and
# auto-save runs of a several-MiB document is killed with SIGKILL at random moments. After
# every kill the file is one complete generation (old or new, never torn or mixed), every
# recovery copy the log lists is a complete earlier generation, and the next save leaves
# no temporary file behind.
#   scripts/soak_save.sh [TRIALS=200] [MIB=4] [BUILD=build/debug]
set -uo pipefail
cd "$(dirname "$0")/.."
TRIALS=${1:-200}
MIB=${2:-4}
BUILD=${3:-build/debug}
LOOP="$BUILD/tests/save_loop"
[ -x "$LOOP" ] || { echo "build $LOOP first (cmake --build $BUILD --target save_loop)"; exit 2; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export SCRIVLET_HOME
SCRIVLET_HOME=$(mktemp -d)
trap 'rm -rf "$SCRIVLET_HOME"' EXIT
# A copy of its own, so that a rebuild meanwhile does not count as a failure.
cp "$LOOP" "$SCRIVLET_HOME/save_loop"
LOOP="$SCRIVLET_HOME/save_loop"
DOCS="$SCRIVLET_HOME/docs"
mkdir -p "$DOCS"
FILE="$DOCS/soak.txt"
echo "generation 0000000000 of the soak text, the same line again and again" > "$FILE"

torn=0 badcopy=0 stray=0 saved=0
for ((trial = 1; trial <= TRIALS; trial++)); do
    "$LOOP" run "$FILE" "$MIB" 2>>"$SCRIVLET_HOME/loop.err" &
    pid=$!
    # A random moment: first let it get going, then anywhere in the next 1.5 s.
    sleep "0.$((RANDOM % 5 + 3))"
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r / 32768 * 1.5 }')"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    if ! "$LOOP" check "$FILE" >/dev/null; then
        torn=$((torn + 1))
        echo "trial $trial: the file is torn or mixed" >&2
        cp "$FILE" "$SCRIVLET_HOME/../soak-torn-$trial.txt" 2>/dev/null
    fi
    log="$SCRIVLET_HOME/Scrivlet.log"
    if [ -f "$log" ]; then
        while IFS=$'\t' read -r copy _; do
            [ -n "$copy" ] || continue
            # Gone once saved: the file holds its text.
            [ -e "$copy" ] || continue
            if ! "$LOOP" check "$copy" >/dev/null; then
                badcopy=$((badcopy + 1))
                echo "trial $trial: recovery copy $copy is not a complete text" >&2
            fi
        done < "$log"
    fi
    # The next save: afterwards only the file, its revert copy and our own copies remain.
    "$LOOP" save "$FILE" 2>>"$SCRIVLET_HOME/loop.err" && saved=$((saved + 1))
    left=$( (find "$DOCS" -maxdepth 1 -type f ! -name soak.txt ! -name soak.ebk
             find "$SCRIVLET_HOME" "$SCRIVLET_HOME/recovery" -maxdepth 1 -type f -name '.*' 2>/dev/null) )
    if [ -n "$left" ]; then
        stray=$((stray + 1))
        echo "trial $trial: left after the next save:" $left >&2
        rm -f $left
    fi
    rm -f "$log"
    [ $((trial % 20)) -eq 0 ] && echo "trial $trial: torn $torn, broken copies $badcopy, stray $stray"
done

echo "trials: $TRIALS  torn files: $torn  broken recovery copies: $badcopy  " \
     "trials with stray temporaries: $stray  next saves done: $saved"
[ "$torn" -eq 0 ] && [ "$badcopy" -eq 0 ] && [ "$stray" -eq 0 ]
