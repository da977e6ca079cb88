#!/usr/bin/env bash
# Decides the huge-page setting by a paired benchmark: the 100 MiB open (load_bench) runs
# with and without glibc's huge pages in alternating order, PAIRS times each, in one run of
# this script. Prints the medians of each way and their ratio (with / without).
#
#   scripts/hugepages_bench.sh [PAIRS]     # default 6
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PAIRS="${1:-6}"
BUILD="$ROOT/build/release"
"$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCRIVLET_TESTS=OFF \
  -DSCRIVLET_BENCH=ON >/dev/null
cmake --build "$BUILD" --target load_bench
export QT_QPA_PLATFORM=offscreen

# One load_bench run under `env "$@"`; prints "wall_s cpu_s" of the open with its first
# paint.
one() {
  env "$@" "$BUILD/bench/load_bench" --benchmark_filter='LoadIntoControl/paint:1' \
    --benchmark_format=json 2>/dev/null |
    awk -F': ' '/"load_s"/ { gsub(/,/, "", $2); w = $2 } /"load_cpu_s"/ { gsub(/,/, "", $2); c = $2 }
                END { printf "%.3f %.3f\n", w, c }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

with_w=() with_c=() without_w=() without_c=()
for ((i = 0; i < PAIRS; ++i)); do
  for way in $((i % 2)) $(((i + 1) % 2)); do
    if ((way)); then
      read -r w c < <(one GLIBC_TUNABLES=glibc.malloc.hugetlb=1)
      with_w+=("$w") with_c+=("$c")
      echo "pair $i: with huge pages    wall ${w} s  cpu ${c} s"
    else
      read -r w c < <(one -u GLIBC_TUNABLES)
      without_w+=("$w") without_c+=("$c")
      echo "pair $i: without huge pages wall ${w} s  cpu ${c} s"
    fi
  done
done
ww=$(printf '%s\n' "${with_w[@]}" | median)
wc=$(printf '%s\n' "${with_c[@]}" | median)
nw=$(printf '%s\n' "${without_w[@]}" | median)
nc=$(printf '%s\n' "${without_c[@]}" | median)
echo "median with huge pages:    wall $ww s, cpu $wc s"
echo "median without huge pages: wall $nw s, cpu $nc s"
awk -v a="$ww" -v b="$nw" -v c="$wc" -v d="$nc" \
  'BEGIN { printf "with / without: wall %.2f x, cpu %.2f x\n", a / b, c / d }'
