#!/usr/bin/env bash
# Runs every benchmark program built under BUILD/bench/bin, then prints one table of the lines
#   RATIO <name> <project seconds> <floor seconds> <project/floor>
# that the benchmarks write (each measures its own floor in the same run).
set -euo pipefail
build=${1:-build}
ratios=$(mktemp)
out=$(mktemp)
trap 'rm -f "$ratios" "$out"' EXIT
status=0
for b in "$build"/bench/bin/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" | tee "$out" || status=1
  grep '^RATIO ' "$out" >>"$ratios" || true
done
if [ -s "$ratios" ]; then
  echo
  echo "== Verhältnis Projekt / Boden"
  awk 'BEGIN { printf "%-44s %12s %12s %8s\n", "Messung", "Projekt s", "Boden s", "Faktor" }
       { printf "%-44s %12.3f %12.3f %8.2f\n", $2, $3, $4, $5 }' "$ratios"
fi
exit $status
