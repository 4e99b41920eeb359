#pragma once
// The floors of the exports: the same work as a run, done with plain C statements over
// libsqlite3 (journal) and libmariadb (orders) and no rules.
// EXTF: select the period's new bookings (the fields written), look up their orders block by
// block (8,000 bookings, IN-lists of 1,000, the EGID of EU orders' addresses), format one line
// of 116 fields per booking into a file, mark the bookings in one transaction.
// KNE / OBE: the same selection (with the VAT debit account) and order lookups; one fixed record
// per booking with an amount, packed into 256-byte blocks behind the file's header, the control
// sum record and end mark, the control file, the marks in one transaction.
// ASCII: every row and field of the journal as text with the separator into a file.

#include <QString>

struct BodenErgebnis {
    double sekunden = 0;
    long long zeilen = 0;
    QString fehler;
};

BodenErgebnis extfBoden(const QString& journal, const QString& host, int port, const QString& datenbank,
                        const QString& datei);
enum class SatzFormat { Kne, Obe };
// The booking file (ED00001 / DE001) and the control file (EV01 / DV01) in verzeichnis.
BodenErgebnis satzBoden(SatzFormat format, const QString& journal, const QString& host, int port,
                        const QString& datenbank, const QString& verzeichnis);
BodenErgebnis asciiBoden(const QString& journal, const QString& datei);
