#pragma once
// The floor of the cash-book import: the same database work as a run, done with plain C
// statements (libmariadb, libsqlite3) and no rules: read the client's open entries of the period
// (every value converted), append one booking per entry to a journal of the same schema in one
// transaction (write-ahead log, normal synchronisation, as the run's journal), and mark the
// entries with one UPDATE per 500 keys.

#include <QDate>
#include <QString>

struct KassenbuchBodenErgebnis {
    double sekunden = 0;
    long long eintraege = 0;
    QString fehler;  // empty when the floor ran
};

// MariaDB over TCP (user root without password, as the test server); journalSchema is the
// CREATE TABLE of Buchungen, journalDatei a scratch file.
KassenbuchBodenErgebnis kassenbuchBodenMariaDb(const QString& host, int port, const QString& datenbank,
                                               const QString& journalSchema, const QString& journalDatei,
                                               const QDate& von, const QDate& bis);
