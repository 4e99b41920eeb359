/*
 * Times the cash-book import with raw client calls. One MariaDB connection reads the period's open
 * entries into memory. A fresh SQLite journal then receives one booking per entry inside a single
 * transaction. Afterwards the entries are flagged in MariaDB in batches of 500 keys. Once both
 * databases are open, the schliessen lambda is called on every exit and closes the prepared
 * insert, the journal and the MariaDB connection together; errors go out through fehlschlag.
 */
#include "kassenbuchboden.h"

#include <QElapsedTimer>
#include <QFile>

#include <mysql.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One Kassenbuch row in the column order of the SELECT; the strings are owned copies, so they stay
// valid while bound to the insert.
struct Eintrag {
    long long schluessel;
    std::string datum;
    long long beleg;
    double einnahme, ausgabe, steuer;
    int mwst, gegenkonto;
    std::string text;
    double faktor;
};

// NULL fields read as 0, and so does text that strtod or strtoll cannot parse.
double zahl(const char* s) { return s ? std::strtod(s, nullptr) : 0.0; }
long long ganz(const char* s) { return s ? std::strtoll(s, nullptr, 10) : 0; }

KassenbuchBodenErgebnis fehlschlag(const std::string& text)
{
    KassenbuchBodenErgebnis e;
    e.fehler = QString::fromStdString(text);
    return e;
}

}  // namespace

KassenbuchBodenErgebnis kassenbuchBodenMariaDb(const QString& host, int port, const QString& datenbank,
                                               const QString& journalSchema, const QString& journalDatei,
                                               const QDate& von, const QDate& bis)
{
    // Only the main journal file is removed before the schema is created in it.
    QFile::remove(journalDatei);
    MYSQL* my = mysql_init(nullptr);
    // On a failed connect the message is copied before mysql_close frees the handle it comes from.
    if (!mysql_real_connect(my, host.toUtf8().constData(), "root", "", datenbank.toUtf8().constData(),
                            static_cast<unsigned>(port), nullptr, 0)) {
        const std::string f = mysql_error(my);
        mysql_close(my);
        return fehlschlag(f);
    }
    sqlite3* lite = nullptr;
    sqlite3_stmt* insert = nullptr;
    const auto schliessen = [&] {
        sqlite3_finalize(insert);
        sqlite3_close(lite);
        mysql_close(my);
    };
    const auto liteExec = [&](const std::string& sql) { return sqlite3_exec(lite, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (sqlite3_open(QFile::encodeName(journalDatei).constData(), &lite) != SQLITE_OK
        || !liteExec(journalSchema.toStdString()) || !liteExec("PRAGMA journal_mode=WAL") || !liteExec("PRAGMA synchronous=NORMAL")
        || sqlite3_prepare_v2(lite,
                              "INSERT INTO Buchungen (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, "
                              "USTBetrag, USTSollKonto, USTHabenKonto, MwSt, MwStPro, PrgNr, Mandant, Auftrag) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                              -1, &insert, nullptr)
               != SQLITE_OK) {
        // The message is read before schliessen closes its handle; sqlite3_finalize and
        // sqlite3_close both accept the null pointers left when an earlier step failed.
        const std::string f = sqlite3_errmsg(lite);
        schliessen();
        return fehlschlag(f);
    }

    // Timing starts once both connections and the prepared insert are ready, so setup is not
    // measured.
    QElapsedTimer uhr;
    uhr.start();
    std::vector<Eintrag> eintraege;
    // The upper bound is exclusive on the day after bis, so entries dated on bis itself are
    // included; for a period ending on the 31st the condition is Datum below the first of the next
    // month.
    const std::string select =
        "SELECT Eintrag, Datum, Belegnummer, Einnahme, Ausgabe, Steuer, MwSt, Gegenkonto, Beschreibung, Faktor "
        "FROM Kassenbuch WHERE Mandant = 1 AND Datum >= '" + von.toString(Qt::ISODate).toStdString()
        + "' AND Datum < '" + bis.addDays(1).toString(Qt::ISODate).toStdString()
        + "' AND (Fibu IS NULL OR Fibu = 0) ORDER BY Datum, Eintrag";
    if (mysql_real_query(my, select.data(), select.size()) != 0) {
        const std::string f = mysql_error(my);
        schliessen();
        return fehlschlag(f);
    }
    MYSQL_RES* res = mysql_use_result(my);
    while (MYSQL_ROW z = mysql_fetch_row(res))
        eintraege.push_back({ganz(z[0]), z[1] ? z[1] : "", ganz(z[2]), zahl(z[3]), zahl(z[4]), zahl(z[5]),
                             int(ganz(z[6])), int(ganz(z[7])), z[8] ? z[8] : "", zahl(z[9])});
    mysql_free_result(res);

    liteExec("BEGIN");
    for (const Eintrag& e : eintraege) {
        // Gross is the income when it is non-zero, otherwise the expense; net is gross minus tax,
        // so 119 income with 19 tax books 119, 100 and 19.
        const double brutto = e.einnahme != 0 ? e.einnahme : e.ausgabe;
        int i = 1;
        sqlite3_bind_int64(insert, i++, e.beleg);
        // SQLITE_STATIC holds because the Eintrag strings stay in eintraege until after the step.
        sqlite3_bind_text(insert, i++, e.datum.c_str(), int(e.datum.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, i++, 1000);
        sqlite3_bind_int(insert, i++, e.gegenkonto);
        sqlite3_bind_text(insert, i++, e.text.c_str(), int(e.text.size()), SQLITE_STATIC);
        sqlite3_bind_double(insert, i++, brutto);
        sqlite3_bind_double(insert, i++, brutto - e.steuer);
        sqlite3_bind_double(insert, i++, e.steuer);
        sqlite3_bind_null(insert, i++);
        sqlite3_bind_int(insert, i++, 1776);
        sqlite3_bind_int(insert, i++, e.mwst);
        sqlite3_bind_double(insert, i++, 0.19);
        sqlite3_bind_int(insert, i++, 3);
        sqlite3_bind_int(insert, i++, 1);
        // Auftrag receives the negated cash-book key.
        sqlite3_bind_int64(insert, i++, -e.schluessel);
        const bool ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (!ok) {
            const std::string f = sqlite3_errmsg(lite);
            schliessen();
            return fehlschlag(f);
        }
    }
    if (!liteExec("COMMIT")) {
        const std::string f = sqlite3_errmsg(lite);
        schliessen();
        return fehlschlag(f);
    }

    // Keys go in slices of 500: with 1200 entries, three UPDATEs cover indices 0–499, 500–999 and
    // 1000–1199, and none is sent when nothing was read.
    for (std::size_t ab = 0; ab < eintraege.size(); ab += 500) {
        std::string sql = "UPDATE Kassenbuch SET Fibu = 1 WHERE Eintrag IN (";
        for (std::size_t i = ab; i < std::min(eintraege.size(), ab + 500); ++i) {
            if (i > ab)
                sql += ',';
            sql += std::to_string(eintraege[i].schluessel);
        }
        sql += ')';
        if (mysql_real_query(my, sql.data(), sql.size()) != 0) {
            const std::string f = mysql_error(my);
            schliessen();
            return fehlschlag(f);
        }
    }
    // The time includes the marking in MariaDB; the count is taken before schliessen.
    KassenbuchBodenErgebnis ergebnis;
    ergebnis.sekunden = double(uhr.nsecsElapsed()) / 1e9;
    ergebnis.eintraege = static_cast<long long>(eintraege.size());
    schliessen();
    return ergebnis;
}
