#pragma once
// The floors of the exports: the same work as a run, done with plain C statements over
// libsqlite3 (journal) and libmariadb (orders) and no rules.
// EXTF: select the period's new bookings (the fields written), look up their orders block by
// block (8,000 bookings, IN-lists of 1,000, the EGID of EU orders' addresses), format one line
// of 116 fields per booking into a file, mark the bookings in one transaction.
// ASCII: every row and field of the journal as text with the separator into a file.

#include <QString>

struct BodenErgebnis {
    double sekunden = 0;
    long long zeilen = 0;
    QString fehler;
};

BodenErgebnis extfBoden(const QString& journal, const QString& host, int port, const QString& datenbank,
                        const QString& datei);
BodenErgebnis asciiBoden(const QString& journal, const QString& datei);
