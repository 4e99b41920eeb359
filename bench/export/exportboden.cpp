/*
 * Exports bookings from a SQLite journal in three layouts: semicolon-separated CRLF lines
 * (extfBoden), fixed records packed into 256-byte blocks plus a control file in a KNE or OBE
 * variant (satzBoden), and a plain dump of the whole Buchungen table (asciiBoden). The first two
 * share buchungenDurchlaufen. It streams not-yet-exported rows in blocks of 8,000 and fetches each
 * referenced order, with its EGID, from MySQL once. It passes every booking with its Auftrag to a
 * formatting callback, and calls a flush callback after each block. When no error occurred, it
 * then sets Export=1 on every visited row in one transaction. Each entry point times itself and
 * returns rows, seconds and an error text in a BodenErgebnis.
 */
#include "exportboden.h"

#include <mysql.h>
#include <sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

struct Zeile {
    long long buchNr = 0;
    std::string buchungsnummer, datum, text, kost1, kost2, valuta;
    // ustSoll stays 0 unless the statement selected USTSollKonto, and satzFormatieren reads 0 as
    // "not reversed".
    long long soll = 0, haben = 0, ustSoll = 0;
    double brutto = 0, ust = 0;
    int auftrag = 0;
};

struct Auftrag {
    // These defaults hold only for an Auftrag never filled from a row; auftraegeLesen stores 0 for
    // a NULL Faktor, and both formatters then fall back to 1 because they require at least 0.001.
    double faktor = 1;
    bool abgeschlossen = true;
    // tage is the larger of Tage1 and Tage3; only orders with steuer 3 get an egid looked up
    // through adresse.
    int tage = 0, steuer = 0, adresse = 0;
    std::string datum, shop, nummer, egid;
    std::string faellig;  // DDMMYY: the date plus the days of payment when the order is open
};

std::string text(sqlite3_stmt* s, int i)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // sqlite3_column_text yields null for a NULL column, which becomes an empty string.
    return t ? std::string(t) : std::string();
}

// Comma-joins keys[von, bis) for an SQL IN list, e.g. {7, 9, 12} with 0 and 2 gives "7,9"; the
// values are ints, so no quoting is needed.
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

// "YYYY-MM-DD" plus tage days as DDMMYY (days from the civil calendar and back).
std::string ddmmyyPlus(const std::string& iso, int tage)
{
    // atoi at offsets 0, 5 and 8 reads year, month and day; the caller guarantees at least 10
    // characters.
    int y = std::atoi(iso.c_str()), m = std::atoi(iso.c_str() + 5), d = std::atoi(iso.c_str() + 8);
    // Counting years from March puts the leap day at the end of the year, so the day-of-year
    // formula needs no leap test.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the year counted from March 1: March gives 153*0+2 over 5 = 0, plus d-1.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Adding tage to the serial day number lets month and year rollover fall out of the inverse
    // conversion below, e.g. day 30 of a 31-day month plus 5 comes back as day 4 of the next
    // month.
    long long z = era * 146097LL + yoe * 365 + yoe / 4 - yoe / 100 + doy + tage;
    const long long era2 = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era2 * 146097;
    const long long yoe2 = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy2 = doe - (365 * yoe2 + yoe2 / 4 - yoe2 / 100);
    const long long mp = (5 * doy2 + 2) / 153;
    const int tag = static_cast<int>(doy2 - (153 * mp + 2) / 5 + 1);
    // Converts the March-based month index back to 1..12.
    const int monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the civil year after the March-based one.
    const long long jahr = yoe2 + era2 * 400 + (monat <= 2);
    char b[8];
    // The buffer holds six digits and the terminator; only the last two digits of the year are
    // written.
    std::snprintf(b, sizeof b, "%02d%02d%02d", tag, monat, static_cast<int>(jahr % 100));
    return b;
}

// Looks up orders in chunks of 1,000 ids per IN list, then the EGIDs of the addresses of steuer-3
// orders in the same chunking, and attaches them. The first failed query returns false and leaves
// out partly filled. Each mysql_use_result set is read to its end before the next query.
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
            // The due date exists only for open orders with a positive term and a full ISO date.
            if (!a.abgeschlossen && a.tage > 0 && a.datum.size() >= 10)
                a.faellig = ddmmyyPlus(a.datum, a.tage);
            if (a.steuer == 3)
                adressen.push_back(a.adresse);
            // Keyed by the Auftrag column, so a later row with the same key replaces the earlier
            // one.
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
    // Only the orders requested in this call are visited; operator[] yields an empty EGID for an
    // address that returned no row.
    for (const int k : keys) {
        auto it = out.find(k);
        if (it != out.end() && it->second.steuer == 3)
            it->second.egid = egid[it->second.adresse];
    }
    return true;
}

// Collapses runs where each key is the previous plus one into one BETWEEN update, e.g. 5, 6, 7, 10
// gives [5, 7] and [10, 10]. Keys arrive in Datum order, so every jump in BuchNr starts a new run.
// BEGIN and COMMIT put all updates into one transaction.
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

// Positions of the selected columns (see buchungenDurchlaufen's statement).
constexpr std::pair<int, std::string Zeile::*> kTextSpalten[] = {
    {1, &Zeile::buchungsnummer}, {2, &Zeile::datum}, {5, &Zeile::text},
    {8, &Zeile::kost1},          {9, &Zeile::kost2}, {11, &Zeile::valuta}};
// Member pointers let the row loop fill fields from a table. Each index must match its position in
// buchungenDurchlaufen's select list, where USTSollKonto, if selected, is column 12.
constexpr std::pair<int, long long Zeile::*> kGanzzahlSpalten[] = {
    {0, &Zeile::buchNr}, {3, &Zeile::soll}, {4, &Zeile::haben}};

// What every floor of a DATEV booking export does around its formatting: select the period's
// new bookings (the fields the formats write; USTSollKonto for the fixed-record formats), look
// up their orders block by block (8,000 bookings), hand each booking with its order to zeile,
// call blockEnde after each block (the writer's flush), then mark all bookings in one
// transaction. Returns the bookings visited; fehler is set on failure.
template <class ZeileF, class BlockF>
long long buchungenDurchlaufen(const QString& journal, const QString& host, int port, const QString& datenbank,
                               bool mitUstSoll, ZeileF&& zeile, BlockF&& blockEnde, QString& fehler)
{
    sqlite3* j = nullptr;
    MYSQL* m = mysql_init(nullptr);
    // Both connections are opened before any row is read; if either fails, the function returns 0
    // with fehler set.
    if (sqlite3_open(journal.toUtf8().constData(), &j) != SQLITE_OK
        || !mysql_real_connect(m, host.toUtf8().constData(), "root", "", datenbank.toUtf8().constData(),
                               static_cast<unsigned>(port), nullptr, 0)) {
        fehler = QStringLiteral("keine Verbindung");
        return 0;
    }
    const std::string sql = std::string("SELECT BuchNr, Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, "
                                        "USTBetrag, Kostenstelle1, Kostenstelle2, Auftrag, ValutaDatum")
                            + (mitUstSoll ? ", USTSollKonto" : "")
                            + " FROM Buchungen WHERE ((Export<>1) OR (Export IS NULL)) AND "
                              "(Datum BETWEEN '2024-01-01' AND '2024-12-31') ORDER BY Datum";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(j, sql.c_str(), -1, &s, nullptr);
    std::unordered_map<int, Auftrag> auftraege;
    // Order keys already requested, so each order is queried at most once over all blocks, even
    // when MySQL has no row for it.
    std::unordered_set<int> gesucht;
    // Holds the BuchNr of every visited row, including rows a callback writes nothing for, so
    // those are marked too.
    std::vector<long long> marken;
    std::vector<Zeile> block;
    bool ende = false;
    while (!ende) {
        block.clear();
        while (block.size() < 8000) {
            // SQLITE_DONE and any error both end reading; the partial block is still processed.
            if (sqlite3_step(s) != SQLITE_ROW) {
                ende = true;
                break;
            }
            Zeile z;
            for (const auto& [spalte, feld] : kTextSpalten)
                z.*feld = text(s, spalte);
            for (const auto& [spalte, feld] : kGanzzahlSpalten)
                z.*feld = sqlite3_column_int64(s, spalte);
            z.brutto = sqlite3_column_double(s, 6);
            z.ust = sqlite3_column_double(s, 7);
            z.auftrag = sqlite3_column_int(s, 10);
            z.ustSoll = mitUstSoll ? sqlite3_column_int64(s, 12) : 0;
            block.push_back(std::move(z));
        }
        std::vector<int> fehlen;
        // Only bookings with an amount or tax ask for their order. A zero booking still receives
        // an order fetched earlier for another booking.
        for (const Zeile& z : block)
            if (z.auftrag > 0 && (z.brutto != 0 || z.ust != 0) && gesucht.insert(z.auftrag).second)
                fehlen.push_back(z.auftrag);
        // On failure the loop stops before this block reaches zeile; fehler then also prevents
        // marking of earlier blocks.
        if (!fehlen.empty() && !auftraegeLesen(m, fehlen, auftraege)) {
            fehler = QString::fromUtf8(mysql_error(m));
            break;
        }
        for (const Zeile& z : block) {
            const auto it = z.auftrag > 0 ? auftraege.find(z.auftrag) : auftraege.end();
            zeile(z, it == auftraege.end() ? nullptr : &it->second);
            marken.push_back(z.buchNr);
        }
        // Also called for the last block, which may be empty, so the writer flushes whatever
        // remains.
        blockEnde();
    }
    sqlite3_finalize(s);
    if (fehler.isEmpty() && !markieren(j, marken))
        fehler = QString::fromUtf8(sqlite3_errmsg(j));
    sqlite3_close(j);
    mysql_close(m);
    // The count of visited rows is returned even when fehler is set.
    return static_cast<long long>(marken.size());
}

// EXTF

void betrag(std::string& z, double v, int stellen)
{
    // Formats with stellen decimals and a decimal comma, e.g. 1234.5 with 2 gives "1234,50".
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%.*f", stellen, v);
    for (int i = 0; i < n; ++i)
        z += b[i] == '.' ? ',' : b[i];
}

// Writes t in double quotes with inner quotes doubled; max counts output characters, so each quote
// uses two of them.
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
    // tausch is true when the soll account is below 1: the accounts swap places and the side
    // becomes H. Example: soll 0, haben 8400, brutto 100 writes
    // "100,00;"H";"EUR";1,0000;;"";8400;0".
    const bool tausch = b.soll < 1;
    betrag(z, b.brutto < 0 ? -b.brutto : b.brutto, 2);
    z += tausch || b.brutto <= 0 ? ";\"H\";\"EUR\";" : ";\"S\";\"EUR\";";
    // A rate is written only when it is at least 0.001 and not 1; otherwise 1,0000.
    betrag(z, a && a->faktor >= 0.001 && a->faktor != 1 ? a->faktor : 1.0, 4);
    z += ";;\"\";";
    z += std::to_string(tausch ? b.haben : b.soll);
    z += ';';
    z += std::to_string(tausch ? b.soll : b.haben);
    z += ";\"\";";
    // DDMM from "YYYY-MM-DD" (day at offset 8, month at 5); shorter dates leave the field empty.
    if (b.datum.size() >= 10) {
        z.append(b.datum, 8, 2);
        z.append(b.datum, 5, 2);
    }
    z += ';';
    quotiert(z, b.buchungsnummer, 12);
    z += ';';
    // The order's due date goes into this field only when the booking has no valuta; faellig
    // itself may be empty.
    quotiert(z, a && b.valuta.empty() ? a->faellig : std::string(), 12);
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

// KNE and OBE

// Code page 850 for U+00A0..U+00FF; other characters above ASCII become '?'.
constexpr unsigned char kOem[96] = {
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98};

// At most max characters of UTF-8 text as single bytes (code page 850 when oem, else 1252 for
// Latin-1), control characters as blanks.
void einByte(std::string& r, const std::string& t, size_t max, bool oem)
{
    size_t n = 0;
    // n counts decoded characters, not bytes, so max limits characters.
    for (size_t i = 0; i < t.size() && n < max; ++n) {
        const auto c = static_cast<unsigned char>(t[i]);
        unsigned cp = c;
        int laenge = 1;
        if (c >= 0xF0)
            laenge = 4, cp = c & 0x07;
        else if (c >= 0xE0)
            laenge = 3, cp = c & 0x0F;
        else if (c >= 0xC0)
            laenge = 2, cp = c & 0x1F;
        // Continuation bytes contribute their low six bits, e.g. "ä" as 0xC3 0xA4 gives (0x03 <<
        // 6) | 0x24 = 0xE4; a sequence cut off at the end of t uses only the bytes present.
        for (int k = 1; k < laenge && i + k < t.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
        i += laenge;
        if (cp < 0x20)
            r += ' ';
        else if (cp < 0x80)
            r += static_cast<char>(cp);
        else if (cp >= 0xA0 && cp <= 0xFF)
            r += static_cast<char>(oem ? kOem[cp - 0xA0] : cp);
        else
            r += '?';
    }
}

// Digits right-aligned and zero-filled in n places (the last n when longer).
void nullen(std::string& r, const std::string& ziffern, size_t n)
{
    // "12345" in 4 places gives "2345"; "7" gives "0007".
    if (ziffern.size() >= n)
        r.append(ziffern, ziffern.size() - n, n);
    else
        r.append(n - ziffern.size(), '0').append(ziffern);
}

// Pads to 9 digits for KNE and 4 otherwise, e.g. 8400 becomes "000008400" for KNE; longer numbers
// stay whole.
void konto(std::string& r, long long k, bool kne)
{
    char b[24];
    const int n = std::snprintf(b, sizeof b, "%lld", k);
    if (n < (kne ? 9 : 4))
        r.append((kne ? 9 : 4) - n, '0');
    r.append(b, n);
}

// Keeps only digits, plus ASCII letters when buchstaben is true, e.g. "RE-17/A" gives "17" or
// "RE17A".
void ziffernVon(std::string& out, const std::string& t, bool buchstaben)
{
    out.clear();
    for (const char c : t)
        if ((c >= '0' && c <= '9') || (buchstaben && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))))
            out += c;
}

void ddmm(std::string& r, const std::string& iso, bool mitJahr)
{
    // Shorter strings write nothing, so the field stays empty.
    if (iso.size() < 10)
        return;
    r.append(iso, 8, 2).append(iso, 5, 2);
    if (mitJahr)
        r.append(iso, 2, 2);
}

// The record of one booking as DatevSatz::buchungssatz lays it out; returns its signed cents.
long long satzFormatieren(std::string& r, std::string& hilf, const Zeile& b, const Auftrag* a, bool kne)
{
    // Adding 0.005 before nearbyint rounds halves up: 12.345 gives 1234.505, then 1235, so 12.35;
    // ties-to-even alone could give 12.34.
    const double gerundet = std::nearbyint(b.brutto * 100 + 0.005) / 100;
    // The order's rate changes the amount only in KNE.
    const double faktor = kne && a && a->faktor >= 0.001 && a->faktor != 1 ? a->faktor : 1.0;
    char zahl[64];
    const int n = std::snprintf(zahl, sizeof zahl, "%.2f", gerundet * faktor);
    hilf.clear();
    // Keeps digits but drops the sign, the point and leading zeros: -0.50 gives "50", and 0.00
    // gives an empty string that nullen pads to zeros and atoll reads as 0.
    for (int i = 0; i < n; ++i)
        if (zahl[i] >= '0' && zahl[i] <= '9' && !(hilf.empty() && zahl[i] == '0'))
            hilf += zahl[i];
    // A positive USTSollKonto flips the sign and swaps soll and haben between the a and e fields.
    const bool umgekehrt = b.ustSoll > 0;
    const bool plus = (gerundet >= 0) != umgekehrt;
    r += plus ? '+' : '-';
    nullen(r, hilf, kne ? 12 : 10);
    // Absolute cents of the written amount, e.g. 12.35 gives 1235.
    const long long cent = std::atoll(hilf.c_str());
    if (kne)
        r += "l00";
    r += 'a';
    konto(r, umgekehrt ? b.soll : b.haben, kne);
    if (kne) {
        ziffernVon(hilf, b.buchungsnummer, true);
        r += '\xBD';
        r.append(hilf, 0, 12);
        r += '\x1C';
    } else {
        ziffernVon(hilf, b.buchungsnummer, false);
        r += 'b';
        nullen(r, hilf, 6);
    }
    // The a-> access below runs only when valuta is empty, and then feld2 required a non-null a.
    const bool feld2 = !b.valuta.empty() || (a && b.auftrag > 0 && !a->faellig.empty());
    if (feld2) {
        r += kne ? '\xBE' : 'c';
        if (!b.valuta.empty())
            ddmm(r, b.valuta, true);
        else
            r += a->faellig;
        if (kne)
            r += '\x1C';
    }
    r += 'd';
    ddmm(r, b.datum, false);
    r += 'e';
    konto(r, umgekehrt ? b.haben : b.soll, kne);
    // Cost centres: KNE writes up to 8 characters as text between its own markers, OBE only their
    // digits in 4 places.
    for (int i = 0; i < 2; ++i) {
        const std::string& kost = i == 0 ? b.kost1 : b.kost2;
        if (kost.empty())
            continue;
        if (kne) {
            r += i == 0 ? '\xBB' : '\xBC';
            einByte(r, kost, 8, false);
            r += '\x1C';
        } else {
            r += i == 0 ? 'f' : 'g';
            ziffernVon(hilf, kost, false);
            nullen(r, hilf, 4);
        }
    }
    // The booking text always uses code page 850, up to 30 characters.
    r += '\x1E';
    einByte(r, b.text, 30, true);
    r += '\x1C';
    if (a && a->steuer == 3 && !a->egid.empty()) {
        r += '\xBA';
        einByte(r, a->egid, 20, false);
        r += '\x1C';
    }
    r += kne ? std::string("\xB3" "EUR\x1C") : std::string("o01");
    r += 'y';
    // The signed cents add up to the control total in satzBoden.
    return plus ? cent : -cent;
}

// Records packed into 256-byte blocks, filled with 0x00; a record never spans two blocks.
struct Bloecke {
    std::string bytes;
    // belegt is the position inside the current 256-byte block and survives the flushes that clear
    // bytes, so padding stays right across writes; anzahl counts completed blocks.
    int belegt = 0;
    int anzahl = 0;

    void satz(const std::string& r, int grenze = 250)
    {
        // A record that would pass grenze closes the block with zero bytes, e.g. belegt 240 and a
        // 20-byte record gives 260 > 250: 16 zero bytes, then the record starts the next block.
        if (belegt + static_cast<int>(r.size()) > grenze) {
            bytes.append(256 - belegt, '\0');
            ++anzahl;
            belegt = 0;
        }
        bytes += r;
        belegt += static_cast<int>(r.size());
    }
    void ende()
    {
        // The closing 'z' plus padding fill the last block; belegt keeps its value without the
        // 'z', which the control file reports.
        bytes += 'z';
        bytes.append(256 - belegt - 1, '\0');
        ++anzahl;
    }
};

}  // namespace

BodenErgebnis extfBoden(const QString& journal, const QString& host, int port, const QString& datenbank,
                        const QString& datei)
{
    BodenErgebnis e;
    QElapsedTimer t;
    t.start();
    FILE* f = std::fopen(datei.toUtf8().constData(), "wb");
    std::string puffer;
    // Each booking is formatted into puffer, and each block is written to f and cleared.
    e.zeilen = buchungenDurchlaufen(
        journal, host, port, datenbank, false, [&](const Zeile& z, const Auftrag* a) { zeileFormatieren(puffer, z, a); },
        [&] {
            std::fwrite(puffer.data(), 1, puffer.size(), f);
            puffer.clear();
        },
        e.fehler);
    std::fclose(f);
    e.sekunden = t.nsecsElapsed() / 1e9;
    return e;
}

BodenErgebnis satzBoden(SatzFormat format, const QString& journal, const QString& host, int port,
                        const QString& datenbank, const QString& verzeichnis)
{
    BodenErgebnis e;
    QElapsedTimer t;
    t.start();
    const bool kne = format == SatzFormat::Kne;
    const std::string ordner = verzeichnis.toStdString() + '/';
    FILE* f = std::fopen((ordner + (kne ? "ED00001" : "DE001")).c_str(), "wb");
    // The start of the booking file: header of identification, period and password.
    Bloecke bloecke;
    // The header bytes are written as they stand; setting belegt to their length makes the first
    // block count them.
    bloecke.bytes = "\x1D\x18" "100011  002909855003000024010124311224001";
    bloecke.bytes.append(36, ' ');
    bloecke.bytes += 'y';
    if (kne)
        bloecke.bytes += "\xB5" "1,4,4,SELF\x1Cy";
    bloecke.belegt = static_cast<int>(bloecke.bytes.size());
    std::string r, hilf;
    long long summe = 0;
    e.zeilen = buchungenDurchlaufen(
        journal, host, port, datenbank, true,
        [&](const Zeile& z, const Auftrag* a) {
            // Bookings without amount and tax produce no record but were visited, so they are
            // still marked.
            if (z.brutto == 0 && z.ust == 0)
                return;
            r.clear();
            summe += satzFormatieren(r, hilf, z, a, kne);
            bloecke.satz(r);
        },
        [&] {
            std::fwrite(bloecke.bytes.data(), 1, bloecke.bytes.size(), f);
            bloecke.bytes.clear();
        },
        e.fehler);
    char zeile[32];
    // Closing total: 'w' when negative, otherwise 'x', then absolute cents in 14 (KNE) or 12
    // places, e.g. -1235 in OBE gives "w000000001235y". The limit 249 leaves room in the block for
    // the 'z' from ende.
    std::snprintf(zeile, sizeof zeile, "%c%0*lldy", summe < 0 ? 'w' : 'x', kne ? 14 : 12, summe < 0 ? -summe : summe);
    bloecke.satz(zeile, 249);
    bloecke.ende();
    std::fwrite(bloecke.bytes.data(), 1, bloecke.bytes.size(), f);
    std::fclose(f);
    // The control file: its head record and the record describing the booking file.
    std::string steuer = "000   0029098";
    steuer.append(kne ? 121 : 51, ' ');
    char folge[96];
    std::snprintf(folge, sizeof folge, "V%s11  0029098550030000240000010124311224001    %05d%03d", kne ? "00001" : "\x01",
                  bloecke.anzahl, bloecke.belegt);
    steuer += folge;
    steuer.resize(kne ? 256 : 128, ' ');
    FILE* s = std::fopen((ordner + (kne ? "EV01" : "DV01")).c_str(), "wb");
    std::fwrite(steuer.data(), 1, steuer.size(), s);
    std::fclose(s);
    e.sekunden = t.nsecsElapsed() / 1e9;
    return e;
}

// Dumps every row of Buchungen in BuchNr order, exported or not, with a header of column names.
// Each value is followed by ';', and nothing is marked.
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
            // Text shaped like YYYY-MM-DD becomes DD.MM.YYYY; float values get a decimal comma;
            // NULL writes an empty field.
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
        // Writes in chunks of about 256 KiB to bound the buffer.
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
