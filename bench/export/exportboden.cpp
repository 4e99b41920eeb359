#include "exportboden.h"

#include <mysql.h>
#include <sqlite3.h>

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct Zeile {
    long long buchNr = 0;
    std::string buchungsnummer, datum, text, kost1, kost2;
    long long soll = 0, haben = 0;
    double brutto = 0, ust = 0;
    int auftrag = 0;
};

struct Auftrag {
    double faktor = 1;
    bool abgeschlossen = true;
    int tage = 0, steuer = 0, adresse = 0;
    std::string datum, shop, nummer, egid;
};

std::string text(sqlite3_stmt* s, int i)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return t ? std::string(t) : std::string();
}

std::string liste(const std::vector<int>& keys, size_t von, size_t bis)
{
    std::string out;
    for (size_t i = von; i < bis; ++i) {
        if (i > von)
            out += ',';
        out += std::to_string(keys[i]);
    }
    return out;
}

bool auftraegeLesen(MYSQL* db, const std::vector<int>& keys, std::unordered_map<int, Auftrag>& out)
{
    std::vector<int> adressen;
    for (size_t start = 0; start < keys.size(); start += 1000) {
        const std::string sql = "SELECT Auftrag, Faktor, abgeschlossen, Tage1, Tage3, Vorgangsdatum, Steuer, Adresse1, "
                                "ShopID, Auftragsnummer FROM Auftrag WHERE Auftrag IN ("
                                + liste(keys, start, std::min(keys.size(), start + 1000)) + ")";
        if (mysql_real_query(db, sql.data(), sql.size()) != 0)
            return false;
        MYSQL_RES* r = mysql_use_result(db);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            Auftrag a;
            a.faktor = row[1] ? std::atof(row[1]) : 0;
            a.abgeschlossen = row[2] && std::atoi(row[2]) != 0;
            a.tage = std::max(row[3] ? std::atoi(row[3]) : 0, row[4] ? std::atoi(row[4]) : 0);
            a.datum = row[5] ? row[5] : "";
            a.steuer = row[6] ? std::atoi(row[6]) : 0;
            a.adresse = row[7] ? std::atoi(row[7]) : 0;
            a.shop = row[8] ? row[8] : "";
            a.nummer = row[9] ? row[9] : "";
            if (a.steuer == 3)
                adressen.push_back(a.adresse);
            out[std::atoi(row[0])] = std::move(a);
        }
        mysql_free_result(r);
    }
    std::unordered_map<int, std::string> egid;
    for (size_t start = 0; start < adressen.size(); start += 1000) {
        const std::string sql = "SELECT Adresse, EGID FROM Adressen WHERE Adresse IN ("
                                + liste(adressen, start, std::min(adressen.size(), start + 1000)) + ")";
        if (mysql_real_query(db, sql.data(), sql.size()) != 0)
            return false;
        MYSQL_RES* r = mysql_use_result(db);
        while (MYSQL_ROW row = mysql_fetch_row(r))
            egid[std::atoi(row[0])] = row[1] ? row[1] : "";
        mysql_free_result(r);
    }
    for (const int k : keys) {
        auto it = out.find(k);
        if (it != out.end() && it->second.steuer == 3)
            it->second.egid = egid[it->second.adresse];
    }
    return true;
}

void betrag(std::string& z, double v, int stellen)
{
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%.*f", stellen, v);
    for (int i = 0; i < n; ++i)
        z += b[i] == '.' ? ',' : b[i];
}

void quotiert(std::string& z, const std::string& t, size_t max)
{
    z += '"';
    size_t n = 0;
    for (const char c : t) {
        if (n >= max)
            break;
        if (c == '"') {
            z += "\"\"";
            n += 2;
        } else {
            z += c;
            ++n;
        }
    }
    z += '"';
}

void zeileFormatieren(std::string& z, const Zeile& b, const Auftrag* a)
{
    const bool tausch = b.soll < 1;
    betrag(z, b.brutto < 0 ? -b.brutto : b.brutto, 2);
    z += tausch || b.brutto <= 0 ? ";\"H\";\"EUR\";" : ";\"S\";\"EUR\";";
    betrag(z, a && a->faktor >= 0.001 && a->faktor != 1 ? a->faktor : 1.0, 4);
    z += ";;\"\";";
    z += std::to_string(tausch ? b.haben : b.soll);
    z += ';';
    z += std::to_string(tausch ? b.soll : b.haben);
    z += ";\"\";";
    if (b.datum.size() >= 10) {
        z.append(b.datum, 8, 2);
        z.append(b.datum, 5, 2);
    }
    z += ';';
    quotiert(z, b.buchungsnummer, 12);
    z += ';';
    std::string faellig;
    if (a && !a->abgeschlossen && a->tage > 0 && a->datum.size() >= 10)
        faellig = a->datum.substr(8, 2) + a->datum.substr(5, 2) + a->datum.substr(2, 2);
    quotiert(z, faellig, 12);
    z += ";;";
    quotiert(z, b.text, 60);
    z += ";;\"\";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";";
    quotiert(z, b.kost1, 20);
    z += ';';
    quotiert(z, b.kost2, 20);
    z += ";;";
    quotiert(z, a ? a->egid : std::string(), 20);
    z += ";;\"\";;;;;;\"\";";
    quotiert(z, a ? a->shop : std::string(), 60);
    z += ";\"\";";
    quotiert(z, a ? a->nummer : std::string(), 60);
    for (int i = 0; i < 36; ++i)
        z += ";\"\"";
    z += ";;;;\"\";;;;\"\";\"\";;\"\";;;;\"\";\"\";;\"\";;\"\";;\"\";\"\";;\"\";;1;;\r\n";
}

bool markieren(sqlite3* db, const std::vector<long long>& keys)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Buchungen SET Export=1 WHERE BuchNr BETWEEN ? AND ?", -1, &s, nullptr);
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[j - 1] + 1)
            ++j;
        sqlite3_bind_int64(s, 1, keys[i]);
        sqlite3_bind_int64(s, 2, keys[j - 1]);
        if (sqlite3_step(s) != SQLITE_DONE)
            return false;
        sqlite3_reset(s);
        i = j;
    }
    sqlite3_finalize(s);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

BodenErgebnis extfBoden(const QString& journal, const QString& host, int port, const QString& datenbank,
                        const QString& datei)
{
    BodenErgebnis e;
    QElapsedTimer t;
    t.start();
    sqlite3* j = nullptr;
    MYSQL* m = mysql_init(nullptr);
    if (sqlite3_open(journal.toUtf8().constData(), &j) != SQLITE_OK
        || !mysql_real_connect(m, host.toUtf8().constData(), "root", "", datenbank.toUtf8().constData(),
                               static_cast<unsigned>(port), nullptr, 0)) {
        e.fehler = QStringLiteral("keine Verbindung");
        return e;
    }
    FILE* f = std::fopen(datei.toUtf8().constData(), "wb");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(j,
                       "SELECT BuchNr, Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, USTBetrag, Kostenstelle1, "
                       "Kostenstelle2, Auftrag FROM Buchungen WHERE ((Export<>1) OR (Export IS NULL)) AND "
                       "(Datum BETWEEN '2024-01-01' AND '2024-12-31') ORDER BY Datum",
                       -1, &s, nullptr);
    std::unordered_map<int, Auftrag> auftraege;
    std::unordered_set<int> gesucht;
    std::vector<long long> marken;
    std::vector<Zeile> block;
    std::string puffer;
    bool ende = false;
    while (!ende) {
        block.clear();
        while (block.size() < 8000) {
            if (sqlite3_step(s) != SQLITE_ROW) {
                ende = true;
                break;
            }
            Zeile z;
            z.buchNr = sqlite3_column_int64(s, 0);
            z.buchungsnummer = text(s, 1);
            z.datum = text(s, 2);
            z.soll = sqlite3_column_int64(s, 3);
            z.haben = sqlite3_column_int64(s, 4);
            z.text = text(s, 5);
            z.brutto = sqlite3_column_double(s, 6);
            z.ust = sqlite3_column_double(s, 7);
            z.kost1 = text(s, 8);
            z.kost2 = text(s, 9);
            z.auftrag = sqlite3_column_int(s, 10);
            block.push_back(std::move(z));
        }
        std::vector<int> fehlen;
        for (const Zeile& z : block)
            if (z.auftrag > 0 && (z.brutto != 0 || z.ust != 0) && gesucht.insert(z.auftrag).second)
                fehlen.push_back(z.auftrag);
        if (!fehlen.empty() && !auftraegeLesen(m, fehlen, auftraege)) {
            e.fehler = QString::fromUtf8(mysql_error(m));
            break;
        }
        for (const Zeile& z : block) {
            const auto it = z.auftrag > 0 ? auftraege.find(z.auftrag) : auftraege.end();
            zeileFormatieren(puffer, z, it == auftraege.end() ? nullptr : &it->second);
            marken.push_back(z.buchNr);
            ++e.zeilen;
        }
        std::fwrite(puffer.data(), 1, puffer.size(), f);
        puffer.clear();
    }
    sqlite3_finalize(s);
    std::fclose(f);
    if (e.fehler.isEmpty() && !markieren(j, marken))
        e.fehler = QString::fromUtf8(sqlite3_errmsg(j));
    sqlite3_close(j);
    mysql_close(m);
    e.sekunden = t.nsecsElapsed() / 1e9;
    return e;
}

BodenErgebnis asciiBoden(const QString& journal, const QString& datei)
{
    BodenErgebnis e;
    QElapsedTimer t;
    t.start();
    sqlite3* j = nullptr;
    if (sqlite3_open(journal.toUtf8().constData(), &j) != SQLITE_OK) {
        e.fehler = QStringLiteral("keine Verbindung");
        return e;
    }
    FILE* f = std::fopen(datei.toUtf8().constData(), "wb");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(j, "SELECT * FROM Buchungen ORDER BY BuchNr", -1, &s, nullptr);
    const int n = sqlite3_column_count(s);
    std::string puffer;
    for (int i = 0; i < n; ++i) {
        puffer += sqlite3_column_name(s, i);
        puffer += ';';
    }
    puffer += "\r\n";
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            const int typ = sqlite3_column_type(s, i);
            if (v && typ == SQLITE_TEXT && std::strlen(v) == 10 && v[4] == '-' && v[7] == '-') {
                puffer.append(v + 8, 2);
                puffer += '.';
                puffer.append(v + 5, 2);
                puffer += '.';
                puffer.append(v, 4);
            } else if (v) {
                for (const char* p = v; *p; ++p)
                    puffer += typ == SQLITE_FLOAT && *p == '.' ? ',' : *p;
            }
            puffer += ';';
        }
        puffer += "\r\n";
        ++e.zeilen;
        if (puffer.size() > 256 * 1024) {
            std::fwrite(puffer.data(), 1, puffer.size(), f);
            puffer.clear();
        }
    }
    std::fwrite(puffer.data(), 1, puffer.size(), f);
    sqlite3_finalize(s);
    std::fclose(f);
    sqlite3_close(j);
    e.sekunden = t.nsecsElapsed() / 1e9;
    return e;
}
