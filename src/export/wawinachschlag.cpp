/*
 * Reads orders, account addresses and country codes from the merchandise database, using bound
 * IN-lists in batches. inListen cuts a key list into slices of kJeAbfrage and prepares one
 * statement that every full slice shares, plus one for the short last slice. It passes each row to
 * a callback. The order lookup runs a second query for EU orders (Steuer 3) to fill in their EGID
 * from the addresses. Instance methods use the held connection and note each statement on it. The
 * static order reader takes any database and notes nothing.
 */
#include "export/wawinachschlag.h"

#include "dataaccess/datenbankfehler.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemtable.h"
#include "export/buchungsauswahl.h"
#include "export/exporterror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kJeAbfrage = 1000;
const QString kLesefehler = QStringLiteral("Die Warenwirtschaft kann nicht gelesen werden.");

// Builds n comma-separated placeholders: n = 3 gives "?,?,?". inListen only calls it for a slice
// that still has keys, so n is at least 1.
QString platzhalter(qsizetype n)
{
    QString text;
    text.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        text += i ? QStringLiteral(",?") : QStringLiteral("?");
    return text;
}

// Runs sql + " (?,...)" + tail for each slice of the keys; calls row for each result row.
// conn, when given, is told each statement.
template <typename Key, typename Row>
void inListen(const QSqlDatabase& db, const TQemConnection* conn, const QString& sql, const QString& tail,
              const QList<Key>& keys, const QVariantList& vorne, Row row)
{
    // Full slices share one prepared statement; only the last, shorter one is prepared anew.
    QSqlQuery voll(db);
    voll.setForwardOnly(true);
    bool vollBereit = false;
    // With 2,500 keys the slices are 1,000, 1,000 and 500. The first two reuse voll, which is
    // prepared once, and the last prepares rest. An empty key list runs no statement.
    for (qsizetype start = 0; start < keys.size(); start += kJeAbfrage) {
        const qsizetype n = std::min<qsizetype>(kJeAbfrage, keys.size() - start);
        QSqlQuery rest(db);
        rest.setForwardOnly(true);
        // rest is created anew on each pass, so a short slice always prepares. Only the final
        // slice can be short.
        QSqlQuery& q = n == kJeAbfrage ? voll : rest;
        if (&q == &rest || !vollBereit) {
            const QString text = sql + QLatin1Char('(') + platzhalter(n) + QLatin1Char(')') + tail;
            if (!q.prepare(text))
                throw ExportError(Datenbankfehler(q.lastError()).meldung(kLesefehler));
            vollBereit = vollBereit || &q == &voll;
        }
        if (conn)
            conn->NoteStatement(q.lastQuery());
        // Binding is positional. The leading values in vorne take the first placeholders, so sql
        // must place their ? before the IN-list.
        int p = 0;
        for (const QVariant& v : vorne)
            q.bindValue(p++, v);
        for (qsizetype k = 0; k < n; ++k)
            q.bindValue(p++, QVariant::fromValue(keys.at(start + k)));
        if (!q.exec())
            throw ExportError(Datenbankfehler(q.lastError()).meldung(kLesefehler));
        while (q.next())
            row(q);
    }
}

}  // namespace

WaWiNachschlag::WaWiNachschlag(TQemConnection& connection) : conn_(connection) {}

QHash<int, ExtfAuftrag> WaWiNachschlag::auftraege(const QList<int>& keys)
{
    QHash<int, ExtfAuftrag> out;
    auftraegeLesen(keys, out);
    return out;
}

void WaWiNachschlag::auftraegeLesen(const QList<int>& keys, QHash<int, ExtfAuftrag>& out)
{
    auftraegeLesen(conn_.Database(), &conn_, keys, out);
}

void WaWiNachschlag::auftraegeLesen(const QSqlDatabase& db, const QList<int>& keys, QHash<int, ExtfAuftrag>& out)
{
    auftraegeLesen(db, nullptr, keys, out);
}

QSqlDatabase WaWiNachschlag::datenbank() const
{
    return conn_.Database();
}

void WaWiNachschlag::auftraegeLesen(const QSqlDatabase& db, const TQemConnection* conn, const QList<int>& keys,
                                    QHash<int, ExtfAuftrag>& out)
{
    // Room is reserved on top of what out already holds, because out may be a cache filled by
    // earlier blocks.
    out.reserve(out.size() + keys.size());
    QList<int> euAuftraege;
    QList<int> eu;
    inListen(db, conn,
             QStringLiteral("SELECT Auftrag, Faktor, Abgeschlossen, Tage1, Tage3, Vorgangsdatum, Steuer, "
                            "Adresse1, ShopID, Auftragsnummer FROM Auftrag WHERE Auftrag IN "),
             QString(), keys, {}, [&](const QSqlQuery& q) {
                 ExtfAuftrag a;
                 a.auftrag = q.value(0).toInt();
                 a.faktor = q.value(1).toDouble();
                 a.abgeschlossen = q.value(2).toBool();
                 a.tage1 = q.value(3).toInt();
                 a.tage3 = q.value(4).toInt();
                 a.vorgangsdatum = Buchungsauswahl::datum(q.value(5));
                 a.steuer = q.value(6).toInt();
                 a.adresse1 = q.value(7).toInt();
                 a.shopId = q.value(8).toString();
                 a.auftragsnummer = q.value(9).toString();
                 // Steuer 3 marks an EU order. Its Adresse1 is collected for the EGID query, and
                 // its key is kept so the EGID can be written back afterwards.
                 if (a.steuer == 3) {
                     eu << a.adresse1;
                     euAuftraege << a.auftrag;
                 }
                 const int key = a.auftrag;
                 out.emplace(key, std::move(a));  // replaces an earlier row of the key, as insert does
             });
    if (eu.isEmpty())
        return;
    // Sorting and removing duplicates sends each address only once: Adresse1 values 7, 3, 7 become
    // 3, 7.
    std::sort(eu.begin(), eu.end());
    eu.erase(std::unique(eu.begin(), eu.end()), eu.end());
    QHash<int, QString> egid;
    inListen(db, conn, QStringLiteral("SELECT Adresse, EGID FROM Adressen WHERE Adresse IN "), QString(), eu, {},
             [&](const QSqlQuery& q) { egid.insert(q.value(0).toInt(), q.value(1).toString().trimmed()); });
    // Only the EU orders of this call are visited. Steuer is checked again because a later row of
    // the same key may have replaced the order. An address without a row gives an empty EGID.
    for (const int key : euAuftraege) {
        const auto it = out.find(key);
        if (it != out.end() && it->steuer == 3)
            it->egid = egid.value(it->adresse1);
    }
}

bool WaWiNachschlag::fibuIndexVorhanden()
{
    TQemTable adressen;
    adressen.SetConnection(&conn_);
    adressen.SetTableName(QStringLiteral("Adressen.DB"));
    // A table whose definitions cannot be read has no index either: adding it then fails
    // with the server's message ("Keinen Zugriff auf die Warenwirtschafsadressen!").
    adressen.IndexDefs();
    // The index counts as present only when the definitions were loaded and list an index named
    // Fibu.
    return adressen.Metadata().isLoaded() && adressen.Metadata().findIndex(QStringLiteral("Fibu"));
}

void WaWiNachschlag::fibuIndexAnlegen()
{
    TQemTable adressen;
    adressen.SetConnection(&conn_);
    adressen.SetTableName(QStringLiteral("Adressen.DB"));
    adressen.AddIndex(QStringLiteral("Fibu"), QStringLiteral("Mandant;FibuKontonummer"));
    adressen.IndexUpdate();
}

QHash<qint64, QSqlRecord> WaWiNachschlag::adressen(int mandant, const QList<qint64>& konten)
{
    QHash<qint64, QSqlRecord> out;
    // Mandant is bound as the leading value. Rows arrive sorted by Adresse within each account, so
    // the row kept per account is the one with the lowest Adresse. Accounts without a matching row
    // are missing from the map.
    inListen(conn_.Database(), &conn_, QStringLiteral("SELECT * FROM Adressen WHERE Mandant=? AND FibuKontonummer IN "),
             QStringLiteral(" ORDER BY Mandant, FibuKontonummer, Adresse"), konten, {mandant},
             [&](const QSqlQuery& q) {
                 const qint64 konto = q.value(QStringLiteral("FibuKontonummer")).toLongLong();
                 if (!out.contains(konto))
                     out.insert(konto, q.record());
             });
    return out;
}

QHash<QString, QString> WaWiNachschlag::laenderKuerzel()
{
    QHash<QString, QString> out;
    QSqlQuery q(conn_.Database());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT LandName, Kurz FROM Land");
    conn_.NoteStatement(sql);
    if (!q.exec(sql))
        return out;  // a product without the table: the country stays empty
    while (q.next()) {
        // Only two-letter codes are kept: " de " becomes "DE". A name that occurs twice maps to
        // its last valid code, because insert replaces.
        const QString kurz = q.value(1).toString().trimmed().toUpper();
        if (kurz.size() == 2)
            out.insert(q.value(0).toString().trimmed().toLower(), kurz);
    }
    return out;
}
