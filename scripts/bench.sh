#!/usr/bin/env bash
# Runs every benchmark program built under BUILD/bench/bin, then prints one table of the lines
#   RATIO <name> <project seconds> <floor seconds> <project/floor>
# that the benchmarks write (each measures its own floor in the same run).
set -euo pipefail
build=${1:-build}
ratios=$(mktemp)
trap 'rm -f "$ratios"' EXIT
status=0
for b in "$build"/bench/bin/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" | tee >(grep '^RATIO ' >>"$ratios" || true) || status=1
done
sleep 1  # let the last tee's reader finish
if [ -s "$ratios" ]; then
  echo
  echo "== Verhältnis Projekt / Boden"
  awk 'BEGIN { printf "%-44s %12s %12s %8s\n", "Messung", "Projekt s", "Boden s", "Faktor" }
       { printf "%-44s %12.3f %12.3f %8.2f\n", $2, $3, $4, $5 }' "$ratios"
fi
exit $status
