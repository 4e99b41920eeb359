/*
 * Times the merchandise-database and journal work of a document import against MariaDB or SQLite
 * through the raw client libraries. boden drives the whole sequence through the abstract Wawi
 * interface. It selects the order keys once and reads the articles. It then walks the keys in
 * blocks of kBlock: for each block it reads documents, positions and addresses, appends bookings
 * to a fresh Journal file in one transaction, and writes the accounts and transfer flags back in
 * one merchandise transaction. Every fetched value is added to Wawi::pruefsumme. The two exported
 * entry points only open the connection and report its error when it fails.
 */
#include "importboden.h"

#include <QElapsedTimer>
#include <QFile>

#include <mysql.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keys per IN list; with 450 keys the blocks hold 200, 200 and 50.
constexpr int kBlock = 200;

// The merchandise database as plain statements: every value of every row is converted.
class Wawi {
public:
    // Interface that boden calls, so the same sequence runs on both client libraries; abfrage adds
    // to `zeilen` instead of resetting it, so several queries can share one counter.
    virtual ~Wawi() = default;
    // Rows of a query; the values of column `spalte` go to `sammeln` when given.
    virtual bool abfrage(const std::string& sql, std::vector<long long>* sammeln, long long& zeilen, int spalte = 0) = 0;
    // Runs a statement without reading a result (BEGIN, COMMIT, UPDATE); on false, fehler() gives
    // the library's message.
    virtual bool ausfuehren(const std::string& sql) = 0;
    virtual std::string fehler() = 0;
    double pruefsumme = 0;  // keeps the conversions from being left out
};

class MariaDb : public Wawi {
public:
    // Connects as root with an empty password; a failed connect only leaves ok_ false, so callers
    // check ok() and read fehler() from the same handle.
    MariaDb(const QString& host, int port, const QString& datenbank)
    {
        db_ = mysql_init(nullptr);
        ok_ = mysql_real_connect(db_, host.toUtf8().constData(), "root", "", datenbank.toUtf8().constData(),
                                 static_cast<unsigned>(port), nullptr, 0)
              != nullptr;
    }
    ~MariaDb() override { mysql_close(db_); }
    bool ok() const { return ok_; }
    bool abfrage(const std::string& sql, std::vector<long long>* sammeln, long long& zeilen, int spalte) override
    {
        if (mysql_real_query(db_, sql.data(), sql.size()) != 0)
            return false;
        // mysql_use_result streams rows instead of buffering the whole result, so every row must
        // be fetched before the next statement on this connection, which the loop below does.
        MYSQL_RES* res = mysql_use_result(db_);
        if (!res)
            return false;
        const unsigned n = mysql_num_fields(res);
        // MariaDB returns every value as text: each non-null field is parsed with strtod into the
        // checksum, and NULL fields are skipped.
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            ++zeilen;
            for (unsigned i = 0; i < n; ++i)
                if (row[i])
                    pruefsumme += std::strtod(row[i], nullptr);
            // The collected column is parsed as a base-10 integer; a NULL there is not collected,
            // so `sammeln` can end up shorter than the row count.
            if (sammeln && row[spalte])
                sammeln->push_back(std::strtoll(row[spalte], nullptr, 10));
        }
        mysql_free_result(res);
        return true;
    }
    bool ausfuehren(const std::string& sql) override { return mysql_real_query(db_, sql.data(), sql.size()) == 0; }
    std::string fehler() override { return mysql_error(db_); }

private:
    MYSQL* db_ = nullptr;
    bool ok_ = false;
};

class Sqlite : public Wawi {
public:
    // As the benchmark's own connection to the file (synchronous=OFF, see importwelt.h).
    explicit Sqlite(const QString& datei)
    {
        // Usable only if the file opens and synchronous=OFF is accepted.
        ok_ = sqlite3_open(QFile::encodeName(datei).constData(), &db_) == SQLITE_OK
              && sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Sqlite() override { sqlite3_close(db_); }
    bool ok() const { return ok_; }
    sqlite3* db() const { return db_; }
    bool abfrage(const std::string& sql, std::vector<long long>* sammeln, long long& zeilen, int spalte) override
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            return false;
        const int n = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++zeilen;
            for (int i = 0; i < n; ++i) {
                // Values are summed by their stored type: integers and floats by value, text by
                // its byte length, NULL and blobs not at all.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    pruefsumme += double(sqlite3_column_int64(st, i));
                    break;
                case SQLITE_FLOAT:
                    pruefsumme += sqlite3_column_double(st, i);
                    break;
                case SQLITE_TEXT:
                    pruefsumme += sqlite3_column_bytes(st, i);
                    break;
                default:
                    break;
                }
            }
            // Unlike MariaDb, a NULL in the collected column is collected as 0, since
            // sqlite3_column_int64 reads NULL as 0.
            if (sammeln)
                sammeln->push_back(sqlite3_column_int64(st, spalte));
        }
        sqlite3_finalize(st);
        // Success only when stepping reached the end; an error part-way returns false after the
        // rows read so far were already counted.
        return rc == SQLITE_DONE;
    }
    bool ausfuehren(const std::string& sql) override
    {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::string fehler() override { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// Joins values with commas for an IN list, e.g. {3, 7, 12} gives "3,7,12"; an empty vector gives
// an empty string.
std::string liste(const std::vector<long long>& werte)
{
    std::string s;
    for (long long w : werte) {
        if (!s.empty())
            s += ',';
        s += std::to_string(w);
    }
    return s;
}

// The journal of the floor: the run's schema in a scratch file, write-ahead as during a run.
class Journal {
public:
    explicit Journal(const BodenAuftrag& a)
    {
        QFile::remove(a.journalDatei);
        QFile::remove(a.journalDatei + QStringLiteral("-wal"));
        QFile::remove(a.journalDatei + QStringLiteral("-shm"));
        ok_ = sqlite3_open(QFile::encodeName(a.journalDatei).constData(), &db_) == SQLITE_OK
              && exec(a.journalSchema.toStdString()) && exec("PRAGMA journal_mode=WAL")
              && exec("PRAGMA synchronous=NORMAL")
              && sqlite3_prepare_v2(db_,
                                    "INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, "
                                    "Netto, USTBetrag, USTSollKonto, USTHabenKonto, MwSt, MwStPro, PrgNr, Mandant, "
                                    "Auftrag, Adresse, Kostenstelle1, Splittnummer) VALUES "
                                    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                    -1, &insert_, nullptr)
                     == SQLITE_OK;
    }
    ~Journal()
    {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    bool ok() const { return ok_; }
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // One booking; returns its row id.
    long long buche(long long auftrag, int nummer)
    {
        // Every booking carries the same fixed values except Buchungsnummer and Auftrag; the
        // literal text and date can be bound with SQLITE_STATIC because they outlive the
        // statement.
        static const char text[] = "Verkauf: Rechnr:100001 Kundennr:11000";
        int i = 1;
        sqlite3_bind_int(insert_, i++, nummer);
        sqlite3_bind_text(insert_, i++, "2026-06-30", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert_, i++, 11000);
        sqlite3_bind_int(insert_, i++, 8400);
        sqlite3_bind_text(insert_, i++, text, -1, SQLITE_STATIC);
        sqlite3_bind_double(insert_, i++, 119.0);
        sqlite3_bind_double(insert_, i++, 100.0);
        sqlite3_bind_double(insert_, i++, 19.0);
        sqlite3_bind_null(insert_, i++);
        sqlite3_bind_int(insert_, i++, 1776);
        sqlite3_bind_int(insert_, i++, 1);
        sqlite3_bind_double(insert_, i++, 0.19);
        sqlite3_bind_int(insert_, i++, 3);
        sqlite3_bind_int(insert_, i++, 1);
        sqlite3_bind_int64(insert_, i++, auftrag);
        sqlite3_bind_int(insert_, i++, 1001);
        sqlite3_bind_null(insert_, i++);
        sqlite3_bind_int(insert_, i++, 1);
        // The reset after each step lets the one prepared insert be reused on the next call, which
        // rebinds every parameter; -1 on a failed step can be told apart from a row id.
        const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
        sqlite3_reset(insert_);
        return ok ? sqlite3_last_insert_rowid(db_) : -1;
    }
    std::string fehler() { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bool ok_ = false;
};

// Runs the whole floor on one connection and returns the counts and elapsed seconds, or stops at
// the first failing statement with fehler set; the timer starts before the journal is created, so
// creating the scratch file is measured too.
BodenErgebnis boden(const BodenAuftrag& a, Wawi& wawi)
{
    BodenErgebnis e;
    // Returns a copy of the result so far, so the counts reached before the failure stay in it.
    auto fehler = [&](const std::string& was) {
        e.fehler = QString::fromStdString(was);
        return e;
    };
    QElapsedTimer uhr;
    uhr.start();
    Journal journal(a);
    if (!journal.ok())
        return fehler("Journal: " + journal.fehler());

    std::vector<long long> schluessel;
    long long zeilen = 0;
    // Keys come back in Mandant, Art, Auftrag order and are collected from column 0; the run's
    // condition is appended as given.
    const std::string auswahl = "SELECT Auftrag FROM Auftrag WHERE (Mandant = " + std::to_string(a.mandant)
                                + ") AND (Art >= 0) AND (Art <= 10000) AND " + a.bedingung.toStdString()
                                + " ORDER BY Mandant, Art, Auftrag";
    if (!wawi.abfrage(auswahl, &schluessel, zeilen))
        return fehler(wawi.fehler());
    // The article table is read once in full, only for the cost of converting it; nothing is
    // collected.
    if (!wawi.abfrage("SELECT " + a.artikelSpalten.toStdString() + " FROM Artikel", nullptr, zeilen))
        return fehler(wawi.fehler());

    const std::string belegSql = "SELECT " + a.belegSpalten.toStdString() + " FROM Auftrag WHERE Auftrag IN (";
    const std::string posSql = "SELECT " + a.positionsSpalten.toStdString() + " FROM Positionen WHERE Auftrag IN (";
    const std::string adrSql = "SELECT " + a.adressSpalten.toStdString() + " FROM Adressen WHERE Adresse IN (";
    int nummer = 1;
    for (std::size_t ab = 0; ab < schluessel.size(); ab += kBlock) {
        // Keys from ab up to the next kBlock, clipped at the end; with 450 keys the last block
        // holds keys 400 to 449.
        const std::vector<long long> block(schluessel.begin() + ab,
                                           schluessel.begin() + std::min(schluessel.size(), ab + kBlock));
        long long belegZeilen = 0;
        std::vector<long long> adressen;
        // Reading the documents collects the address column at a.adresseSpalte, which then drives
        // this block's address query.
        if (!wawi.abfrage(belegSql + liste(block) + ")", &adressen, belegZeilen, a.adresseSpalte))
            return fehler(wawi.fehler());
        e.belege += belegZeilen;
        std::vector<long long> gebucht;
        // Only documents for which the run wrote at least one booking go further; a key missing
        // from the hash reads as zero, and a block with none skips positions, addresses and both
        // transactions.
        for (long long k : block)
            if (a.buchungenJeAuftrag.value(int(k)) > 0)
                gebucht.push_back(k);
        if (gebucht.empty())
            continue;
        if (!wawi.abfrage(posSql + liste(gebucht) + ") ORDER BY Auftrag, Position", nullptr, e.positionen))
            return fehler(wawi.fehler());
        if (!wawi.abfrage(adrSql + liste(adressen) + ")", nullptr, zeilen))
            return fehler(wawi.fehler());

        if (!journal.exec("BEGIN"))
            return fehler(journal.fehler());
        std::string fall1;
        std::string fall2;
        // Each booked document gets as many journal rows as the run wrote for it, all with the
        // same Buchungsnummer; nummer advances once per document, not per booking.
        for (long long k : gebucht) {
            long long letzte = 0;
            for (int i = a.buchungenJeAuftrag.value(int(k)); i > 0; --i) {
                letzte = journal.buche(k, nummer);
                if (letzte < 0)
                    return fehler(journal.fehler());
                ++e.buchungen;
            }
            ++nummer;
            // The CASE branches map each key to the row id of its last booking and to the flag 1;
            // key 42 whose last booking was row 17 adds " WHEN 42 THEN 17".
            fall1 += " WHEN " + std::to_string(k) + " THEN " + std::to_string(letzte);
            fall2 += " WHEN " + std::to_string(k) + " THEN 1";
        }
        if (!journal.exec("COMMIT"))
            return fehler(journal.fehler());

        // The merchandise writes of the block form a transaction of their own, begun only after
        // the journal commit.
        if (!wawi.ausfuehren("BEGIN"))
            return fehler(wawi.fehler());
        // The personal accounts the run gave with these documents, one statement each as the run
        // finds them; written negated so that every row really changes.
        for (long long k : gebucht) {
            // The pair holds the address first and the account second; an entry (1001, 12345) sets
            // account -12345 on address 1001, and documents without an entry send no UPDATE.
            const auto it = a.kontoJeAuftrag.constFind(int(k));
            if (it != a.kontoJeAuftrag.constEnd()
                && !wawi.ausfuehren("UPDATE Adressen SET FibuKontonummer = " + std::to_string(-it.value().second)
                                    + " WHERE Adresse = " + std::to_string(it.value().first)))
                return fehler(wawi.fehler());
        }
        // One UPDATE per block sets both columns; every key in the IN list has a WHEN branch in
        // both CASE expressions, so neither falls through to NULL.
        if (!wawi.ausfuehren("UPDATE Auftrag SET FibuBuchung1 = CASE Auftrag" + fall1
                             + " END, Fibu_Forderung = CASE Auftrag" + fall2 + " END WHERE Auftrag IN ("
                             + liste(gebucht) + ")"))
            return fehler(wawi.fehler());
        if (!wawi.ausfuehren("COMMIT"))
            return fehler(wawi.fehler());
    }
    // Read only after the last block's commit; nanoseconds divided by 1e9 give seconds.
    e.sekunden = double(uhr.nsecsElapsed()) / 1e9;
    return e;
}

}  // namespace

// A failed connect returns a result carrying only the library's message, and boden is not started.
BodenErgebnis importBodenMariaDb(const BodenAuftrag& auftrag, const QString& host, int port, const QString& datenbank)
{
    MariaDb wawi(host, port, datenbank);
    if (!wawi.ok()) {
        BodenErgebnis e;
        e.fehler = QString::fromStdString(wawi.fehler());
        return e;
    }
    return boden(auftrag, wawi);
}

BodenErgebnis importBodenSqlite(const BodenAuftrag& auftrag, const QString& datei)
{
    Sqlite wawi(datei);
    if (!wawi.ok()) {
        BodenErgebnis e;
        e.fehler = QString::fromStdString(wawi.fehler());
        return e;
    }
    return boden(auftrag, wawi);
}
