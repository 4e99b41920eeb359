#!/usr/bin/env bash
# Builds a demo program directory under BUILD/demo and runs the program's unattended start there
# (incoming invoices with -EIN, the cash book with -KASSE, then sales and the DATEV export with
# -INAUS):
#   BUILD/demo/  DateVdb/ startdb/ help/  wawi-demo.sqlite  registry.ini  QemDatev.ini  DATEV/  DATEV-KNE/
# The executable stays in BUILD/bin and runs with QEM_PROGRAM_DIR and QEM_REGISTRY pointing at
# the demo directory, without a display.
set -uo pipefail
build=${1:-build}

fail() { echo "Demo: $*" >&2; exit 1; }

bin=$(cd "$build/bin" 2>/dev/null && pwd) || fail "$build/bin fehlt - zuerst 'make build'"
for exe in fibu fibu-demodb fibu-kne; do
  [ -x "$bin/$exe" ] || fail "$bin/$exe fehlt - zuerst 'make build'"
done

demo=$(mkdir -p "$build/demo" && cd "$build/demo" && pwd) || fail "kann $build/demo nicht anlegen"
# A fresh directory each time: old journals and exports would hide what this run did.
rm -rf "${demo:?}"/* || fail "kann $demo nicht leeren"
for d in DateVdb startdb help; do
  if [ -d "$bin/$d" ]; then
    cp -r "$bin/$d" "$demo/" || fail "kann $d nicht kopieren"
  elif [ "$d" != help ]; then
    fail "$bin/$d fehlt"
  fi
done
mkdir -p "$demo/DATEV" "$demo/DATEV-KNE"

export QEM_PROGRAM_DIR=$demo QEM_REGISTRY=$demo/registry.ini
echo "== Demodatenbank (SQLite) und Programmverzeichnis"
"$bin/fibu-demodb" --sqlite "$demo/wawi-demo.sqlite" --demo --programmdir "$demo" \
  || fail "fibu-demodb ist fehlgeschlagen"
echo
echo "== Demobelege"
"$bin/fibu-demodb" --list

count() { # file, SQL
  if command -v sqlite3 >/dev/null; then sqlite3 "$1" "$2" 2>/dev/null
  else python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute(sys.argv[2]).fetchone(); c.commit(); print(r[0] if r else "")' "$1" "$2" 2>/dev/null
  fi
}
run() { # option: one unattended run without a display, its log shown; rc and log set
  log=$demo/fibu$1.log
  echo
  echo "== fibu $1 (unbeaufsichtigt, ohne Anzeige)"
  (
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen
    cd "$demo" && timeout 600 "$bin/fibu" "$1"
  ) >"$log" 2>&1
  rc=$?
  cat "$log"
  echo "Rückgabewert: $rc"
}
journal=$demo/DateVDaten/DateV.sqlite

# The purchase side first (it also sets up the local database), then the cash book, so that the
# export below carries both, then sales and the DATEV files.
run -EIN
[ $rc -eq 0 ] || fail "fibu -EIN endete mit $rc (Protokoll: $log)"
# As a bookkeeper may have it: no discount account for tax-free sales (VAT code 0), so that an
# open remainder of such an invoice (50026) is booked as a claim correction.
count "$journal" "UPDATE MWSTEIN SET SKONTOV = 0 WHERE MWSTSATZ = 0" >/dev/null
run -KASSE
[ $rc -eq 0 ] || fail "fibu -KASSE endete mit $rc (Protokoll: $log)"
run -INAUS

# The same journal once more in the fixed-record format KNE (all bookings of the period, with
# the personal accounts), into a folder of its own.
echo
echo "== DATEV-Export im KNE-Format (fibu-kne) nach $demo/DATEV-KNE/"
kne_log=$demo/fibu-kne.log
(
  unset DISPLAY WAYLAND_DISPLAY
  cd "$demo" && timeout 600 "$bin/fibu-kne" --ziel "$demo/DATEV-KNE"
) >"$kne_log" 2>&1
kne_rc=$?
cat "$kne_log"
echo "Rückgabewert: $kne_rc"

# What the run left behind.
echo
echo "== Ergebnis"
if [ -f "$journal" ]; then
  echo "Lokale Tabellen: $(count "$journal" "SELECT group_concat(name, ', ') FROM sqlite_master WHERE type='table'")"
  echo "Journalzeilen (Buchungen): $(count "$journal" "SELECT COUNT(*) FROM Buchungen")"
  for art in "Bezahlung:" "Skonto:" "Forderung:" "Überzahlung:"; do
    echo "  davon ${art%:}: $(count "$journal" "SELECT COUNT(*) FROM Buchungen WHERE Buchungstext LIKE '%$art%'")"
  done
  echo "Journal (Beleg, Datum, Soll, Haben, Brutto, USt, Text):"
  python3 - "$journal" <<'PY' 2>/dev/null
import sqlite3, sys
for r in sqlite3.connect(sys.argv[1]).execute(
        "SELECT Buchungsnummer, Datum, Soll, Haben, Brutto, USTBetrag, Buchungstext FROM Buchungen ORDER BY BuchNr"):
    print("  %-8s %-10s %9s %9s %10.2f %8.2f  %s" % (r[0], str(r[1])[:10], r[2], r[3], r[4] or 0, r[5] or 0, r[6]))
PY
else
  echo "Lokale Datenbank fehlt: $journal"
fi
echo "Übernommene Vorgänge (Fibu_Forderung): $(count "$demo/wawi-demo.sqlite" "SELECT COUNT(*) FROM Auftrag WHERE Fibu_Forderung=1")"
echo "Ausgeglichene Vorgänge (Fibu_Verbindlichkeit): $(count "$demo/wawi-demo.sqlite" "SELECT COUNT(*) FROM Auftrag WHERE Fibu_Verbindlichkeit=1")"
echo "Übernommene Zahlungen (Zahlung.Fibu): $(count "$demo/wawi-demo.sqlite" "SELECT COUNT(*) FROM Zahlung WHERE Fibu=1")"
if [ -f "$journal" ]; then
  echo "Kassenbuchungen (Auftrag < 0): $(count "$journal" "SELECT COUNT(*) FROM Buchungen WHERE Auftrag < 0"), davon exportiert: $(count "$journal" "SELECT COUNT(*) FROM Buchungen WHERE Auftrag < 0 AND Export = 1")"
fi
echo "Übernommene Kassenbucheinträge (Fibu): $(count "$demo/wawi-demo.sqlite" "SELECT COUNT(*) FROM Kassenbuch WHERE Fibu=1")"
echo "Dateien in $demo/DATEV/:"
ls -l "$demo/DATEV/" | sed -n '2,$p'
[ -n "$(ls -A "$demo/DATEV/")" ] || echo "  (keine)"
echo "KNE-Dateien in $demo/DATEV-KNE/ (EV01 Steuerdatei, ED00001 Konten, ED00002 Buchungen):"
ls -l "$demo/DATEV-KNE/" | sed -n '2,$p'
[ -n "$(ls -A "$demo/DATEV-KNE/")" ] || echo "  (keine)"
[ $kne_rc -eq 0 ] || fail "fibu-kne endete mit $kne_rc (Protokoll: $kne_log)"

# The same demo data in DATEV's current layout: a second program directory imports them and
# exports the EXTF 700 set (with EXTF_Debitoren_Kreditoren.csv) into DATEV/700/ beside the 510 set.
echo
echo "== EXTF 700: dieselben Demodaten, Export nach $demo/DATEV/700/"
demo700=$demo/extf700
mkdir -p "$demo700" "$demo/DATEV/700" || fail "kann $demo700 nicht anlegen"
for d in DateVdb startdb help; do
  [ -d "$bin/$d" ] && { cp -r "$bin/$d" "$demo700/" || fail "kann $d nicht kopieren"; }
done
log700=$demo700/fibu-INAUS.log
(
  export QEM_PROGRAM_DIR=$demo700 QEM_REGISTRY=$demo700/registry.ini
  "$bin/fibu-demodb" --sqlite "$demo700/wawi-demo.sqlite" --demo --programmdir "$demo700" \
    --datev-format 700 --datev-verzeichnis "$demo/DATEV/700" || exit 90
  unset DISPLAY WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=offscreen
  cd "$demo700" && timeout 600 "$bin/fibu" -INAUS
) >"$log700" 2>&1
rc700=$?
echo "Rückgabewert: $rc700 (Protokoll: $log700)"
echo "Dateien in $demo/DATEV/700/:"
ls -l "$demo/DATEV/700/" | sed -n '2,$p'
[ $rc700 -eq 0 ] || { cat "$log700"; fail "fibu -INAUS (EXTF 700) endete mit $rc700"; }

if [ $rc -ne 0 ]; then
  # Until import and export are built, the unattended run says so and ends with an error;
  # that is expected and reported, every other failure is passed on.
  if grep -q "noch nicht verfügbar\|not available" "$log"; then
    echo
    echo "Demo: Import oder Export noch nicht verfügbar (siehe oben); Demoverzeichnis: $demo"
    exit 0
  fi
  fail "fibu -INAUS endete mit $rc (Protokoll: $log)"
fi
echo
echo "Demo fertig: $demo (DATEV-Dateien in $demo/DATEV/, KNE-Satz in $demo/DATEV-KNE/)"
