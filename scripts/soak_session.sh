#!/usr/bin/env bash
# Crash injection for a whole session (not part of ./test.sh): the real window types into a
# file and an untitled document, pastes, saves, writes workspaces, scraps, todo notes and
# options, with auto-save every second, and is killed with SIGKILL at a random moment.
# After every kill: no file is torn, every workspace, scrap and note done before the kill
# is stored, and every line typed more than SLACK_MS before the kill is in the file or in
# the recovery copy the log lists (one auto-save interval, 1000 ms, plus the time a run
# takes to write).
# With "chain" the trials are one session that goes on: after each kill the next start
# restores what the recovery question offers and carries on typing into it, so 200 trials
# make one scripted run of about ten minutes killed at 200 random moments.
#   scripts/soak_session.sh [TRIALS=200] [SLACK_MS=2000] [BUILD=build/debug] [chain]
set -uo pipefail
cd "$(dirname "$0")/.."
TRIALS=${1:-200}
SLACK=${2:-2000}
BUILD=${3:-build/debug}
CHAIN=${4:-}
SOAK="$BUILD/tests/session_soak"
[ -x "$SOAK" ] || { echo "build $SOAK first (cmake --build $BUILD --target session_soak)"; exit 2; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A copy of its own, so that a rebuild meanwhile does not count as a failure.
cp "$SOAK" "$WORK/session_soak"
SOAK="$WORK/session_soak"

declare -A lost=()
SECONDS=0
failed=0 steps=0
for ((trial = 1; trial <= TRIALS; trial++)); do
    mode=run
    if [ -n "$CHAIN" ]; then
        export SCRIVLET_HOME="$WORK/home"
        [ "$trial" -gt 1 ] && mode=resume
    else
        export SCRIVLET_HOME="$WORK/home$trial"
    fi
    docs="$SCRIVLET_HOME/docs"
    if [ "$mode" = run ]; then
        mkdir -p "$docs"
        : > "$docs/a.txt"
    fi
    "$SOAK" "$mode" "$docs" 2>>"$WORK/run.err" &
    pid=$!
    # A random moment: first let it get going, then anywhere in the next 3 s.
    sleep 2
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r / 32768 * 3 }')"
    kill_ms=$(date +%s%3N)
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    result=$("$SOAK" check "$docs" "$kill_ms" "$SLACK" ${CHAIN:+trim})
    set -- $result
    if [ -n "$CHAIN" ]; then steps=${2:-0}; else steps=$((steps + ${2:-0})); fi
    if [ "${3:-}" != ok ]; then
        failed=$((failed + 1))
        for what in "${@:3}"; do lost[$what]=$((${lost[$what]:-0} + 1)); done
        echo "trial $trial: $result" >&2
        cp -r "$SCRIVLET_HOME" "$WORK/../soak-session-$trial" 2>/dev/null
    fi
    [ -z "$CHAIN" ] && rm -rf "$SCRIVLET_HOME"
    [ $((trial % 20)) -eq 0 ] && echo "trial $trial: failed $failed"
done

summary="trials: $TRIALS${CHAIN:+ (one session)} in ${SECONDS} s  steps journalled: $steps  trials with a loss: $failed"
for what in torn text untitled workspace scrap note settings; do
    summary+="  $what: ${lost[$what]:-0}"
done
echo "$summary"
[ "$failed" -eq 0 ]
