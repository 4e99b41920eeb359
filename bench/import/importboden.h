#pragma once
// The floor of the document import: the same database work as a run, done with plain C
// statements (libmariadb or libsqlite3) and no rules: select the keys of the period, read the
// documents, positions and addresses of each block (every value converted), append as many
// bookings per document as the run wrote to a journal of the same schema (one transaction per
// block), and write the personal accounts and the transfer flags of the block in one
// merchandise transaction.

#include <QHash>
#include <QPair>
#include <QString>

struct BodenAuftrag {
    QString bedingung;         // the run's where-condition
    int mandant = 1;
    QString belegSpalten;      // SELECT lists of the run's readers
    int adresseSpalte = 0;     // position of Adresse1 in belegSpalten
    QString positionsSpalten;
    QString adressSpalten;
    QString artikelSpalten;
    QHash<int, int> buchungenJeAuftrag;  // as the run wrote them
    // Documents whose posting gave their address a personal account: address and account.
    QHash<int, QPair<int, qint64>> kontoJeAuftrag;
    QString journalSchema;     // CREATE TABLE of Buchungen
    QString journalDatei;      // scratch SQLite file for the floor's journal
};

struct BodenErgebnis {
    double sekunden = 0;
    long long belege = 0;
    long long positionen = 0;
    long long buchungen = 0;
    QString fehler;  // empty when the floor ran
};

// MariaDB over TCP (user root without password, as the test server).
BodenErgebnis importBodenMariaDb(const BodenAuftrag& auftrag, const QString& host, int port, const QString& datenbank);
// A SQLite merchandise database file.
BodenErgebnis importBodenSqlite(const BodenAuftrag& auftrag, const QString& datei);
