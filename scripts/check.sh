#!/usr/bin/env bash
# Runs every test of the normal build, then every test of the sanitizer build, and prints one
# summary. Fails when a test of either run fails or when any process of the sanitizer run (a test
# or a program it started) wrote an address or leak report: those go to files, so that a child
# program whose output and status a test does not look at cannot hide one. Undefined-behaviour
# reports cannot be sent to a file when both sanitizers are linked in; they abort the process,
# which fails every test that checks how its child ended.
#   scripts/check.sh BUILD SANBUILD JOBS
set -uo pipefail
build=${1-build}
sanbuild=${2-build-san}
jobs=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)

run_tests() {  # dir, label; prints the time, returns ctest's status
  local start=$SECONDS status
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
  status=$?
  echo "== $2: $((SECONDS - start)) s"
  return $status
}

normal=0
if [ -n "$build" ]; then
  echo "== Tests ($build)"
  run_tests "$build" "tests ($build)" || normal=1
fi

reports="$(cd "$sanbuild" && pwd)/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer ($sanbuild)"
san=0
# The sanitizer prints its own stack; QtTest's stack dump through a debugger would only cost time.
# Every report goes to a file, also that of a child program whose end a test does not look at
# (the crash tests kill their runs at random moments).
QTEST_DISABLE_STACK_DUMP=1 \
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:log_path=$reports/asan" \
LSAN_OPTIONS="suppressions=$here/sanitizer/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1:log_path=$reports/ubsan" \
  run_tests "$sanbuild" "sanitizer tests ($sanbuild)" || san=1

found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
  san=1
  for f in $found; do
    echo "== Sanitizer report $f"
    head -n 60 "$f"
  done
fi

echo
echo "== Summary"
if [ -n "$build" ]; then
  [ $normal -eq 0 ] && echo "tests ($build): passed" || echo "tests ($build): FAILED"
fi
if [ $san -eq 0 ]; then
  echo "sanitizer tests ($sanbuild): passed, no sanitizer report"
else
  echo "sanitizer tests ($sanbuild): FAILED, $(echo -n "$found" | grep -c .) sanitizer report(s) in $reports"
fi
exit $((normal | san))
