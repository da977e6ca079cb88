#!/usr/bin/env bash
# Signals during saves, pastes and auto-save of a large document (not part of ./test.sh).
# Each trial starts the real window on a fresh copy of OLD (a hard link: a save replaces the
# file, it never writes into it), types an edit at its end, pastes PASTE MiB with Ctrl+V and
# saves, auto-save running every second; SIGTERM or SIGKILL (in turn) comes at a random
# moment after the edit. Afterwards:
#   - the file is OLD or NEW (never anything else: torn);
#   - unless it is NEW, a recovery copy the log lists for it holds the edit (a whole prefix
#     of NEW at least as long as OLD and the edit) - after SIGTERM always, after SIGKILL
#     once a copy with the edit had been listed ("copied" in the journal);
#   - no save temporary older than the run remains once the run began its save, and none
#     at all after a SIGTERM that ended in time.
#   scripts/soak_big.sh [TRIALS=200] [MIB=96] [BUILD=build/release] [WORK=/var/tmp] [PASTE=8]
# MIB over 64 takes the large-file paths (colouring and wrap off) as a 1 GiB file does.
set -uo pipefail
cd "$(dirname "$0")/.."
TRIALS=${1:-200}
MIB=${2:-96}
BUILD=${3:-build/release}
WORK=${4:-/var/tmp}
export SOAK_PASTE_MIB=${5:-8}
HELPER="$BUILD/tests/big_soak"
[ -x "$HELPER" ] || { echo "build $HELPER first (cmake --build $BUILD --target big_soak)"; exit 2; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
ROOT=$(mktemp -d "$WORK/soak-big-XXXXXX")
trap 'rm -rf "$ROOT"' EXIT
cp "$HELPER" "$ROOT/big_soak"
HELPER="$ROOT/big_soak"
DOCS="$ROOT/docs"
mkdir -p "$DOCS"
OLD="$ROOT/old.txt" NEW="$ROOT/new.txt" FILE="$DOCS/doc.txt"
"$HELPER" prepare "$OLD" "$NEW" "$MIB" || { echo "cannot prepare"; exit 2; }
OLDSIZE=$(stat -c %s "$OLD")
EDITSIZE=$(printf 'the edit typed before the signal\n' | wc -c)

now_ms() { date +%s%3N; }
# The moments a run reaches its steps, learnt from the first run (not killed).
span=0
torn=0 lost=0 stale=0 termtemp=0 hung=0 early=0 newfile=0 oldcopy=0 watchdog=0 trials=0
declare -A phases
summary() {
    echo "trials: $trials of $MIB MiB  new file: $newfile  old file + listed copy with the edit: $oldcopy" \
         " SIGKILL before any copy with the edit: $early"
    echo "losses: $lost  torn files: $torn  runs leaving temporaries older than the run: $stale" \
         " SIGTERM ends leaving a temporary: $termtemp  ended by the watchdog: $watchdog  hung: $hung"
    for k in "${!phases[@]}"; do echo "  signal in step: $k ${phases[$k]}"; done | sort
    [ "$torn" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$stale" -eq 0 ] && [ "$hung" -eq 0 ]
}
# Stopped early: what the trials so far showed.
trap 'summary; exit 1' INT TERM
for ((trial = 0; trial <= TRIALS; trial++)); do
    export SCRIVLET_HOME="$ROOT/home$trial"
    mkdir -p "$SCRIVLET_HOME"
    ln -f "$OLD" "$FILE"
    rm -f "$DOCS/doc.ebk"
    marker="$ROOT/start$trial"
    touch "$marker"
    start=$(now_ms)
    "$HELPER" run "$FILE" 2>>"$ROOT/errors" &
    pid=$!
    journal="$SCRIVLET_HOME/journal"
    # Waits for the edit; then the signal comes anywhere in the time the steps take.
    until grep -q '^typed ' "$journal" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.05
    done
    typed=$(awk '/^typed /{print $2}' "$journal" 2>/dev/null)
    if ((trial == 0)); then
        # The measuring run: to the end of the save, then a plain SIGTERM; later signals
        # come within that time and a tenth more.
        until grep -qE '^(saved|not saved) ' "$journal" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
            sleep 0.1
        done
        saved=$(awk '/^saved /{print $2}' "$journal")
        span=$(( (${saved:-$(now_ms)} - typed) * 11 / 10 ))
        echo "measuring run: open $((typed - start)) ms, edit to saved $((saved - typed)) ms; $(cat "$journal" | tr '\n' ' ')"
        kill -TERM "$pid"; wait "$pid"
        continue
    fi
    sleep "$(awk -v r=$RANDOM -v s=$span 'BEGIN { printf "%.3f", r / 32768 * s / 1000 }')"
    if ((trial % 2)); then sig=TERM; else sig=KILL; fi
    killed=$(now_ms)
    kill -$sig "$pid" 2>/dev/null
    # A signal ends the program within the watchdog's time after its copies.
    for ((i = 0; i < 600; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        hung=$((hung + 1)); echo "trial $trial: still running 60 s after SIG$sig" >&2
        kill -KILL "$pid"
    fi
    wait "$pid"; rc=$?
    [ "$sig" = TERM ] && [ "$rc" -eq 142 ] && watchdog=$((watchdog + 1))
    trials=$((trials + 1))
    phase=$(awk -v k=$killed '$2 <= k {p=$1} END {print p}' "$journal")
    phases[$sig-$phase]=$(( ${phases[$sig-$phase]:-0} + 1 ))
    copied=$(grep -c '^copied ' "$journal")

    if cmp -s "$FILE" "$NEW"; then
        newfile=$((newfile + 1))
    elif cmp -s "$FILE" "$OLD"; then
        ok=0
        while IFS=$'\t' read -r copy original; do
            [ "$original" = "$FILE" ] && [ -f "$copy" ] || continue
            size=$(stat -c %s "$copy")
            if ((size >= OLDSIZE + EDITSIZE)) && cmp -s -n "$size" "$copy" "$NEW"; then ok=1; fi
        done < <(cat "$SCRIVLET_HOME/Scrivlet.log" 2>/dev/null)
        if ((ok)); then
            oldcopy=$((oldcopy + 1))
        elif [ "$sig" = KILL ] && ((copied == 0)); then
            early=$((early + 1))
        else
            lost=$((lost + 1))
            echo "trial $trial: SIG$sig in $phase: the old file and no listed copy with the edit" >&2
        fi
    else
        torn=$((torn + 1))
        echo "trial $trial: the file is neither the old nor the new text" >&2
    fi
    # Temporaries: those older than this run are gone once it began its save.
    if grep -q '^saving ' "$journal"; then
        old=$(find "$DOCS" "$SCRIVLET_HOME" -name '*.scrivlet-save.*' ! -newer "$marker" | wc -l)
        ((old)) && { stale=$((stale + 1)); echo "trial $trial: $old temporaries older than the run" >&2; }
    fi
    if [ "$sig" = TERM ] && [ "$rc" -eq 0 ]; then
        left=$(find "$DOCS" "$SCRIVLET_HOME" -name '*.scrivlet-save.*' -newer "$marker" | wc -l)
        ((left)) && { termtemp=$((termtemp + 1)); echo "trial $trial: SIGTERM ended normally and left $left temporaries" >&2; }
    fi
    rm -rf "$SCRIVLET_HOME" "$marker"
    ((trial % 10 == 0)) && echo "trial $trial ($(date -u +%T)): new $newfile, old+copy $oldcopy, killed before a copy $early, lost $lost, torn $torn, stale $stale"
done

summary
