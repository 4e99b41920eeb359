/*
 * Implements the write-back protocol. vormerken stores each pending mark in the journal table
 * through batched INSERTs, which are cached per kind and row count. zurueckschreiben groups the
 * records by table and fields and writes each group to the merchandise database in as few UPDATEs
 * as it can; when that fails it reads the rows back and updates single rows. abschliessen then
 * deletes finished records, and for refused ones also their bookings. abgleichen replays every
 * record still in the journal, and the protocol's own journal statements are counted and timed in
 * anweisungen_ and zeitNs_.
 */
#include "import/rueckschreibung.h"

#include "dataaccess/anweisungmitwerten.h"
#include "dataaccess/eqemdatabaseerror.h"
#include "import/feldwerte.h"
#include "import/journaltransaktion.h"
#include "import/wawileser.h"
#include "store/failpoint.h"
#include "store/lokaledatenbank.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <utility>
#include <stdexcept>

namespace fibuimport {

namespace {

// Keys per statement: with a booking field the statement carries five values per key, with
// one flag value for all rows (cash-book entries, payments) one.
constexpr int kSchluesselJeAnweisung = 200;
// Used for groups without a booking field, where a key adds only its place in the WHERE list (and
// one CASE branch when flags differ): 1200 payments go in statements of 500, 500 and 200.
constexpr int kSchluesselJeListe = 500;
// Records per INSERT of a block.
constexpr int kSaetzeJeEinfuegen = 25;

// Accepts only ASCII letters, digits and underscores, with no leading digit: Fibu_Forderung
// passes, while 2Feld, Feld-1 and an empty name fail. These names are spliced into SQL text as
// identifiers and as quoted literals.
bool bezeichnerOk(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

// Records that match on kind, table and all three field names can share one INSERT text, whose
// literals are exactly these values.
bool gleicheArt(const Rueckschreibung& a, const Rueckschreibung& b)
{
    return a.art == b.art && a.tabelle == b.tabelle && a.schluesselfeld == b.schluesselfeld
           && a.kennzeichenfeld == b.kennzeichenfeld && a.buchungsfeld == b.buchungsfeld;
}

// Table and key for messages, for example "Zahlung 17".
QString zeilenName(const Rueckschreibung& r)
{
    return r.tabelle + QLatin1Char(' ') + QString::number(r.schluessel);
}

// A name checked by bezeichnerOk as an SQL text literal; an empty one is NULL, as a bound empty
// text is stored.
QString textLiteral(const QString& name)
{
    // bezeichnerOk admits no quote character, so a checked name needs no escaping inside the
    // quotes.
    return name.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + name + QLatin1Char('\'');
}

// Keys, flags and booking numbers are whole numbers: they go into the statements as literals,
// because binding hundreds of placeholders costs SQLite's driver a lookup per placeholder over
// all of them.
QString zahlenListe(const QVector<qint64>& werte)
{
    // Example: 17, 18, 20 give "17,18,20", and an empty vector gives an empty text.
    QString s;
    for (qint64 w : werte) {
        if (!s.isEmpty())
            s += QLatin1Char(',');
        s += QString::number(w);
    }
    return s;
}

}  // namespace

// A document's receivable mark; tabelle and schluesselfeld are both Auftrag.
Rueckschreibung Rueckschreibung::forderung(qint64 auftrag, bool gesetzt, qint64 fibuBuchung1)
{
    Rueckschreibung r;
    r.art = RueckschreibArt::Beleg;
    r.tabelle = QStringLiteral("Auftrag");
    r.schluesselfeld = QStringLiteral("Auftrag");
    r.schluessel = auftrag;
    r.kennzeichenfeld = QStringLiteral("Fibu_Forderung");
    r.kennzeichen = gesetzt;
    r.buchungsfeld = QStringLiteral("FibuBuchung1");
    r.buchNr = fibuBuchung1;
    return r;
}

Rueckschreibung Rueckschreibung::verbindlichkeit(qint64 auftrag, bool gesetzt, qint64 fibuBuchung2)
{
    // Reuses forderung for the table and key, and swaps only the two field names.
    Rueckschreibung r = forderung(auftrag, gesetzt, fibuBuchung2);
    r.kennzeichenfeld = QStringLiteral("Fibu_Verbindlichkeit");
    r.buchungsfeld = QStringLiteral("FibuBuchung2");
    return r;
}

// Payments and cash-book entries carry no booking field, so only the flag is written back.
Rueckschreibung Rueckschreibung::zahlung(qint64 zahlung, bool fibu)
{
    Rueckschreibung r;
    r.art = RueckschreibArt::Zahlung;
    r.tabelle = QStringLiteral("Zahlung");
    r.schluesselfeld = QStringLiteral("Zahlung");
    r.schluessel = zahlung;
    r.kennzeichenfeld = QStringLiteral("Fibu");
    r.kennzeichen = fibu;
    return r;
}

Rueckschreibung Rueckschreibung::kassenbucheintrag(const QString& tabelle, const QString& schluesselfeld,
                                                   qint64 eintrag, bool fibu)
{
    Rueckschreibung r;
    r.art = RueckschreibArt::Kassenbucheintrag;
    r.tabelle = tabelle;
    r.schluesselfeld = schluesselfeld;
    r.schluessel = eintrag;
    r.kennzeichenfeld = QStringLiteral("Fibu");
    r.kennzeichen = fibu;
    return r;
}

void Rueckschreibung::mitBuchung(qint64 buchung)
{
    // An ersteBuchNr of 0 means no booking yet, so the first booking always sets it: bookings 40,
    // 38 and 41 leave the range 38 to 41.
    if (ersteBuchNr == 0 || buchung < ersteBuchNr)
        ersteBuchNr = buchung;
    letzteBuchNr = std::max(letzteBuchNr, buchung);
}

// The placeholder names cover the largest INSERT, 25 records of five bound numbers each, so :w0 to
// :w124.
RueckschreibProtokoll::RueckschreibProtokoll(QSqlDatabase journal, WaWiLeser& wawi)
    : journal_(std::move(journal)),
      wawi_(wawi),
      tabelle_(LokalerTabellenname(TabelleRueckschreibung, journal_)),
      platzhalter_(kSaetzeJeEinfuegen, 5)
{
}

RueckschreibProtokoll::~RueckschreibProtokoll() = default;

// Only buchungsfeld may be empty; an empty one means the record writes only the flag.
void RueckschreibProtokoll::pruefen(const Rueckschreibung& r)
{
    for (const QString* name : {&r.tabelle, &r.schluesselfeld, &r.kennzeichenfeld})
        if (!bezeichnerOk(*name))
            throw std::runtime_error(("Rückschreibung: ungültiger Name " + *name).toStdString());
    if (!r.buchungsfeld.isEmpty() && !bezeichnerOk(r.buchungsfeld))
        throw std::runtime_error(("Rückschreibung: ungültiger Name " + r.buchungsfeld).toStdString());
}

void RueckschreibProtokoll::vormerken(Rueckschreibung& r)
{
    QVector<Rueckschreibung> saetze{r};
    vormerken(saetze);
    // Copies back the journal key that the batch assigned.
    r.nr = saetze.first().nr;
}

// Records of one kind, table and fields share a statement that names those as literals (checked
// identifiers) and binds the five numbers of each of a few rows; prepared once for a run
// (anweisungenFreigeben). Records of different fields never touch the
// same value, so each kind keeps only its own order.
void RueckschreibProtokoll::vormerken(QVector<Rueckschreibung>& saetze)
{
    // Groups the record indexes by gleicheArt in first-seen order. A name that fails pruefen
    // throws here, before any record is inserted.
    QVector<QVector<int>> arten;
    for (int i = 0; i < saetze.size(); ++i) {
        pruefen(saetze[i]);
        auto art = std::find_if(arten.begin(), arten.end(),
                                [&](const QVector<int>& a) { return gleicheArt(saetze[a.first()], saetze[i]); });
        if (art == arten.end())
            arten.append(QVector<int>{i});
        else
            art->append(i);
    }
    for (const QVector<int>& art : std::as_const(arten)) {
        // Full blocks of 25 go in one statement each, and the remainder goes one record per
        // statement: 53 records of one kind take statements of 25, 25, 1, 1 and 1.
        for (int ab = 0; ab < art.size();) {
            // The rest of a block one by one: no statement of its own length to prepare.
            const int n = art.size() - ab >= kSaetzeJeEinfuegen ? kSaetzeJeEinfuegen : 1;
            // Counts and times this INSERT for anweisungen() and zeitNs().
            Anweisungsuhr uhr(anweisungen_, zeitNs_);
            QSqlQuery& q = einfuegen(saetze[art[ab]], n);
            int b = 0;
            for (int k = ab; k < ab + n; ++k) {
                const Rueckschreibung& r = saetze[art[k]];
                // Bound in the order einfuegen lays out each row: key, flag, booking number, first
                // booking and last booking.
                q.bindValue(platzhalter_[b++], r.schluessel);
                q.bindValue(platzhalter_[b++], r.kennzeichen ? 1 : 0);
                q.bindValue(platzhalter_[b++], r.buchNr);
                q.bindValue(platzhalter_[b++], r.ersteBuchNr);
                q.bindValue(platzhalter_[b++], r.letzteBuchNr);
            }
            if (!q.exec())
                throw std::runtime_error(("Journal: Rückschreibung nicht vorgemerkt: " + q.lastError().text()).toStdString());
            // One statement of the one writer: consecutive keys up to the last.
            const qint64 letzte = q.lastInsertId().toLongLong();
            // Example: with n 25 and a last id of 107, the records get 83 to 107 in their order
            // within the kind.
            for (int k = 0; k < n; ++k)
                saetze[art[ab + k]].nr = letzte - n + 1 + k;
            ab += n;
        }
    }
}

QSqlQuery& RueckschreibProtokoll::einfuegen(const Rueckschreibung& muster, int zeilen)
{
    // Kind, table and field names go in as literals, and only the five numbers per row are bound,
    // so the statement text depends only on these literals and the row count.
    const QString art = QString::number(int(muster.art)) + QLatin1Char(',') + textLiteral(muster.tabelle)
                        + QLatin1Char(',') + textLiteral(muster.schluesselfeld) + QLatin1Char(',');
    const QString kennzeichen = QLatin1Char(',') + textLiteral(muster.kennzeichenfeld) + QLatin1Char(',');
    const QString buchung = QLatin1Char(',') + textLiteral(muster.buchungsfeld) + QLatin1Char(',');
    // That text is the cache key. A missing entry is created empty, prepared below, and stays
    // prepared until anweisungenFreigeben.
    std::unique_ptr<QSqlQuery>& q = einfuegen_[art + kennzeichen + buchung + QString::number(zeilen)];
    if (!q) {
        const Platzhalter& p = platzhalter_;
        QStringList werte;
        // Row i uses placeholders 5i to 5i+4, so the statements for 1 row and for 25 rows use the
        // same names.
        for (int i = 0; i < zeilen; ++i)
            werte << QLatin1Char('(') + art + p[5 * i] + kennzeichen + p[5 * i + 1] + buchung + p[5 * i + 2]
                         + QLatin1Char(',') + p[5 * i + 3] + QLatin1Char(',') + p[5 * i + 4] + QLatin1Char(')');
        q = std::make_unique<QSqlQuery>(journal_);
        if (!q->prepare(QStringLiteral("INSERT INTO %1 (Art, Tabelle, Schluesselfeld, Schluessel, Kennzeichenfeld, "
                                       "Kennzeichen, Buchungsfeld, BuchNr, ErsteBuchNr, LetzteBuchNr) VALUES ")
                            .arg(tabelle_)
                        + werte.join(QLatin1Char(','))))
            throw std::runtime_error(("Journal: Rückschreibung nicht vorgemerkt: " + q->lastError().text()).toStdString());
    }
    return *q;
}

QVector<Rueckschreibung> RueckschreibProtokoll::ausstehend()
{
    Anweisungsuhr uhr(anweisungen_, zeitNs_);
    QSqlQuery q(journal_);
    q.setForwardOnly(true);
    // Returns the records oldest first by journal key, which vormerken assigns in ascending order
    // within each batch.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY Nr").arg(tabelle_)))
        throw std::runtime_error(("Journal: Rückschreibungen nicht lesbar: " + q.lastError().text()).toStdString());
    QVector<Rueckschreibung> saetze;
    while (q.next()) {
        const QSqlRecord z = q.record();
        Rueckschreibung r;
        r.nr = z.value(QStringLiteral("Nr")).toLongLong();
        // Art is stored as the enum's number, 1 to 3.
        r.art = RueckschreibArt(z.value(QStringLiteral("Art")).toInt());
        r.tabelle = z.value(QStringLiteral("Tabelle")).toString();
        r.schluesselfeld = z.value(QStringLiteral("Schluesselfeld")).toString();
        r.schluessel = z.value(QStringLiteral("Schluessel")).toLongLong();
        r.kennzeichenfeld = z.value(QStringLiteral("Kennzeichenfeld")).toString();
        r.kennzeichen = z.value(QStringLiteral("Kennzeichen")).toInt() != 0;
        r.buchungsfeld = z.value(QStringLiteral("Buchungsfeld")).toString();
        r.buchNr = z.value(QStringLiteral("BuchNr")).toLongLong();
        r.ersteBuchNr = z.value(QStringLiteral("ErsteBuchNr")).toLongLong();
        r.letzteBuchNr = z.value(QStringLiteral("LetzteBuchNr")).toLongLong();
        saetze.append(r);
    }
    return saetze;
}

// If reading or writing throws, the message goes to meldungen and the result is false. Otherwise
// each record that is not done adds a line of table, key and error, with a carriage return before
// the error.
bool RueckschreibProtokoll::abgleichen(QStringList* meldungen)
{
    QVector<Rueckschreibung> saetze;
    QVector<RueckschreibErgebnis> ergebnisse;
    try {
        // An empty journal table means there is nothing to do, so the merchandise database is not
        // called.
        saetze = ausstehend();
        if (saetze.isEmpty())
            return true;
        ergebnisse = zurueckschreiben(saetze);
    } catch (const std::exception& e) {
        if (meldungen)
            *meldungen << QString::fromUtf8(e.what());
        return false;
    }
    bool alleErledigt = true;
    for (int i = 0; i < saetze.size(); ++i) {
        const RueckschreibErgebnis& e = ergebnisse[i];
        if (e.ausgang == RueckschreibAusgang::Erledigt)
            continue;
        const bool offen = e.ausgang == RueckschreibAusgang::Offen;
        // Only pending records make the result false. Refused ones are reported, but abschliessen
        // has already removed their bookings.
        alleErledigt = alleErledigt && !offen;
        if (meldungen)
            *meldungen << (offen ? QStringLiteral("Kennzeichen noch nicht in die Warenwirtschaft übertragen: ")
                                 : QStringLiteral("Kennzeichen abgelehnt, Buchungen zurückgenommen: "))
                              + zeilenName(saetze[i]) + QStringLiteral("\r") + e.fehler;
    }
    return alleErledigt;
}

QVector<RueckschreibErgebnis> RueckschreibProtokoll::zurueckschreiben(const QVector<Rueckschreibung>& saetze,
                                                                      Loeschen loeschen)
{
    // Every result starts as Erledigt, and gruppeSchreiben overwrites only the ones that fail.
    QVector<RueckschreibErgebnis> ergebnisse(saetze.size());
    // One statement per table and field set: a block's documents, its settlements, its payments.
    QHash<QString, QVector<int>> gruppen;
    QStringList reihenfolge;
    for (int i = 0; i < saetze.size(); ++i) {
        const Rueckschreibung& r = saetze[i];
        // Unlike gleicheArt, this key leaves out art. reihenfolge keeps the groups in first-seen
        // order, which QHash alone does not.
        const QString schluessel =
            r.tabelle + QLatin1Char('|') + r.schluesselfeld + QLatin1Char('|') + r.kennzeichenfeld + QLatin1Char('|') + r.buchungsfeld;
        if (!gruppen.contains(schluessel))
            reihenfolge << schluessel;
        gruppen[schluessel].append(i);
    }
    for (const QString& g : std::as_const(reihenfolge)) {
        const QVector<int>& indizes = gruppen[g];
        // A booking field adds a second CASE per key, so such groups are cut at 200 keys and all
        // others at 500.
        const int je = saetze[indizes.first()].buchungsfeld.isEmpty() ? kSchluesselJeListe : kSchluesselJeAnweisung;
        for (int ab = 0; ab < indizes.size(); ab += je)
            gruppeSchreiben(saetze, indizes.mid(ab, je), ergebnisse);
    }
    // A named failpoint at the point where the marks are written but the records are not yet
    // deleted.
    FAILPOINT("rueckschreibung.nach-wawi");
    // Journal errors from here on reach the caller.
    abschliessen(saetze, ergebnisse, loeschen);
    return ergebnisse;
}

// The values of a group in as few statements as the database likes: on a server one UPDATE (a
// CASE per field when the rows differ), in a local database one prepared UPDATE per row in one
// transaction, which costs less than parsing and evaluating hundreds of cases. True when every
// row took them; otherwise *fehler holds the database's message, if it gave one.
bool RueckschreibProtokoll::alleGeschrieben(const QVector<Rueckschreibung>& saetze, const QVector<int>& eindeutig,
                                            QString* fehler)
{
    // eindeutig holds one record per key, so each row is matched by exactly one value.
    const Rueckschreibung& muster = saetze[eindeutig.first()];
    const bool mitBuchung = !muster.buchungsfeld.isEmpty();
    // One flag value for every row (a block of cash-book entries or payments): a plain key list.
    const bool einWert = !mitBuchung && std::all_of(eindeutig.begin(), eindeutig.end(), [&](int i) {
        return saetze[i].kennzeichen == muster.kennzeichen;
    });
    try {
        // For differing values in a local database, one prepared UPDATE is used: :w0 for the flag,
        // :w1 for the booking number when a booking field is named, and the last name for the key.
        if (!einWert && wawi_.lokal()) {
            const Platzhalter p(1, mitBuchung ? 3 : 2);
            QString sql = QStringLiteral("UPDATE %1 SET %2 = %3").arg(muster.tabelle, muster.kennzeichenfeld, p[0]);
            if (mitBuchung)
                sql += QStringLiteral(", %1 = %2").arg(muster.buchungsfeld, p[1]);
            sql += QStringLiteral(" WHERE %1 = %2").arg(muster.schluesselfeld, p[p.anzahl() - 1]);
            QVector<QVariantList> werte;
            werte.reserve(eindeutig.size());
            for (int i : eindeutig) {
                const Rueckschreibung& r = saetze[i];
                werte.append(mitBuchung ? QVariantList{r.kennzeichen ? 1 : 0, r.buchNr, r.schluessel}
                                        : QVariantList{r.kennzeichen ? 1 : 0, r.schluessel});
            }
            QStringList abgewiesen;
            // Each row's count of changed rows must be 1; the first row with any other count fails
            // the group with that row's refusal text.
            const QVector<int> geaendert = wawi_.jeZeileAusfuehren(sql, p, werte, abgewiesen);
            for (int z = 0; z < geaendert.size(); ++z)
                if (geaendert[z] != 1) {
                    *fehler = abgewiesen[z];
                    return false;
                }
            return true;
        }
        QString fallK;
        QString fallB;
        QVector<qint64> schluessel;
        for (int i : eindeutig) {
            const Rueckschreibung& r = saetze[i];
            // Keys and flags are numbers, so they go in as literals: keys 17 and 18 with flags 1
            // and 0 give CASE Zahlung WHEN 17 THEN 1 WHEN 18 THEN 0 END.
            const QString wenn = QStringLiteral(" WHEN ") + QString::number(r.schluessel) + QStringLiteral(" THEN ");
            fallK += wenn + QLatin1Char(r.kennzeichen ? '1' : '0');
            if (mitBuchung)
                fallB += wenn + QString::number(r.buchNr);
            schluessel << r.schluessel;
        }
        QString sql;
        if (einWert) {
            sql = QStringLiteral("UPDATE %1 SET %2 = %3")
                      .arg(muster.tabelle, muster.kennzeichenfeld,
                           muster.kennzeichen ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            sql = QStringLiteral("UPDATE %1 SET %2 = CASE %3").arg(muster.tabelle, muster.kennzeichenfeld, muster.schluesselfeld)
                  + fallK + QStringLiteral(" END");
            if (mitBuchung)
                sql += QStringLiteral(", %1 = CASE %2").arg(muster.buchungsfeld, muster.schluesselfeld) + fallB
                       + QStringLiteral(" END");
        }
        sql += QStringLiteral(" WHERE %1 IN (%2)").arg(muster.schluesselfeld, zahlenListe(schluessel));
        // Counts as success only when the server reports as many affected rows as there are keys.
        // Fewer (missing rows, or unchanged rows the server does not count) send the group to the
        // read-back in gruppeSchreiben.
        return wawi_.ausfuehren(sql, {}) == eindeutig.size();
    } catch (const std::exception& e) {
        *fehler = fehlerText(e);
        return false;
    }
}

// The whole group at once (alleGeschrieben). When that fails or leaves rows out, the rows are read
// back: those holding the values are done, the others are written one by one, so that only the
// row that refuses is left out.
void RueckschreibProtokoll::gruppeSchreiben(const QVector<Rueckschreibung>& saetze, const QVector<int>& indizes,
                                            QVector<RueckschreibErgebnis>& ergebnisse)
{
    // A later record of the same row supersedes an earlier one.
    QHash<qint64, int> letzter;
    // Example: indizes 3, 5, 8 with keys 17, 18, 17 give eindeutig 8, 5. Each key keeps the
    // position of its first record but points to its last record.
    QVector<int> eindeutig;
    for (int i : indizes) {
        if (!letzter.contains(saetze[i].schluessel))
            eindeutig.append(i);
        letzter[saetze[i].schluessel] = i;
    }
    for (int& i : eindeutig)
        i = letzter.value(saetze[i].schluessel);
    // Copies a key's result to every record with that key, including superseded ones, so all of
    // them are finished or kept pending together.
    const auto teilen = [&](int i, const RueckschreibErgebnis& e) {
        for (int j : indizes)
            if (saetze[j].schluessel == saetze[i].schluessel)
                ergebnisse[j] = e;
    };

    const Rueckschreibung& muster = saetze[eindeutig.first()];
    const bool mitBuchung = !muster.buchungsfeld.isEmpty();
    QVector<qint64> schluessel;
    for (int i : eindeutig)
        schluessel << saetze[i].schluessel;
    QString fehler;
    // When the group went through in one statement, nothing is read back and the results stay
    // Erledigt.
    if (alleGeschrieben(saetze, eindeutig, &fehler))
        return;

    // MySQL counts only rows whose values changed; a repeated write-back changes none.
    QString felder = muster.schluesselfeld + QStringLiteral(", ") + muster.kennzeichenfeld;
    if (mitBuchung)
        felder += QStringLiteral(", ") + muster.buchungsfeld;
    QHash<qint64, QSqlRecord> zeilen;
    try {
        Anweisungsuhr uhr(anweisungen_, zeitNs_);
        // Reads the key, flag and booking field. value(0) is the key because it is named first.
        const QString lesen = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                  .arg(felder, muster.tabelle, muster.schluesselfeld, zahlenListe(schluessel));
        for (const QSqlRecord& z : wawi_.zeilen(lesen))
            zeilen.insert(z.value(0).toLongLong(), z);
    } catch (const std::exception& e) {
        // Without the read-back nothing is known, so the whole group stays pending. The message is
        // the write's error if there was one, otherwise the read's.
        for (int i : eindeutig)
            teilen(i, {RueckschreibAusgang::Offen, fehler.isEmpty() ? fehlerText(e) : fehler});
        return;
    }
    // Booking fields are compared as numbers: whatever the row holds, only the target is equal.
    for (int i : eindeutig) {
        const Rueckschreibung& r = saetze[i];
        const auto z = zeilen.constFind(r.schluessel);
        // A missing row, a wrong flag or a wrong booking number means the record is not done.
        const bool stimmt = z != zeilen.constEnd() && feldSchalter(*z, r.kennzeichenfeld) == r.kennzeichen
                            && (!mitBuchung || feldZahl(*z, r.buchungsfeld) == double(r.buchNr));
        if (stimmt)
            teilen(i, {});
        else if (z == zeilen.constEnd())
            teilen(i, {RueckschreibAusgang::Abgelehnt,
                       QStringLiteral("Der Datensatz %1 fehlt in der Warenwirtschaft.").arg(zeilenName(r))});
        else
            teilen(i, einzelnSchreiben(r));
    }
}

RueckschreibErgebnis RueckschreibProtokoll::einzelnSchreiben(const Rueckschreibung& r)
{
    // Values are bound here, unlike in the group statements.
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(r.tabelle, r.kennzeichenfeld);
    QVariantList werte{r.kennzeichen ? 1 : 0};
    if (!r.buchungsfeld.isEmpty()) {
        sql += QStringLiteral(", %1 = ?").arg(r.buchungsfeld);
        werte << r.buchNr;
    }
    sql += QStringLiteral(" WHERE %1 = ?").arg(r.schluesselfeld);
    werte << r.schluessel;
    QString fehler;
    try {
        Anweisungsuhr uhr(anweisungen_, zeitNs_);
        // A failing UPDATE is noted but not final. The row is read back either way, and if it
        // already holds the values the record counts as done.
        wawi_.ausfuehren(sql, werte);
    } catch (const std::exception& e) {
        fehler = fehlerText(e);
    }
    try {
        bool vorhanden = false;
        if (zeileStimmt(r, &vorhanden))
            return {};
        if (fehler.isEmpty())
            fehler = vorhanden ? QStringLiteral("Der Datensatz %1 wurde nicht geändert.").arg(zeilenName(r))
                               : QStringLiteral("Der Datensatz %1 fehlt in der Warenwirtschaft.").arg(zeilenName(r));
        return {RueckschreibAusgang::Abgelehnt, fehler};
    } catch (const std::exception& e) {
        // When even the read fails, the outcome is unknown, so the record stays pending.
        return {RueckschreibAusgang::Offen, fehler.isEmpty() ? fehlerText(e) : fehler};
    }
}

bool RueckschreibProtokoll::zeileStimmt(const Rueckschreibung& r, bool* vorhanden)
{
    // Reads only the flag and the booking field. vorhanden tells the caller whether the row exists
    // at all.
    QString felder = r.kennzeichenfeld;
    if (!r.buchungsfeld.isEmpty())
        felder += QStringLiteral(", ") + r.buchungsfeld;
    Anweisungsuhr uhr(anweisungen_, zeitNs_);
    const QVector<QSqlRecord> z =
        wawi_.zeilen(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(felder, r.tabelle, r.schluesselfeld), {r.schluessel});
    *vorhanden = !z.isEmpty();
    return !z.isEmpty() && feldSchalter(z.first(), r.kennzeichenfeld) == r.kennzeichen
           && (r.buchungsfeld.isEmpty() || feldZahl(z.first(), r.buchungsfeld) == double(r.buchNr));
}

// Done records are deleted (now or with the next journal transaction); a refused one is deleted
// together with the bookings it was to confirm, in one journal transaction.
void RueckschreibProtokoll::abschliessen(const QVector<Rueckschreibung>& saetze,
                                         const QVector<RueckschreibErgebnis>& ergebnisse, Loeschen loeschen)
{
    // Pending records stay in the journal, and records with nr 0 were never stored there, so both
    // are skipped.
    QVector<qint64> erledigt;
    QVector<const Rueckschreibung*> abgelehnt;
    for (int i = 0; i < saetze.size(); ++i) {
        if (ergebnisse[i].ausgang == RueckschreibAusgang::Offen || saetze[i].nr == 0)
            continue;
        if (ergebnisse[i].ausgang == RueckschreibAusgang::Abgelehnt)
            abgelehnt << &saetze[i];
        else
            erledigt << saetze[i].nr;
    }
    // Only done records are deferred. Refused ones are deleted now, together with their bookings,
    // whatever loeschen says.
    if (loeschen == Loeschen::MitNaechsterTransaktion) {
        erledigt_ += erledigt;
        erledigt.clear();
    }
    // No journal transaction is opened when nothing has to be deleted now.
    if (erledigt.isEmpty() && abgelehnt.isEmpty())
        return;
    JournalTransaktion t(journal_);
    const QString buchungen = LokalerTabellenname(TabelleBuchungen, journal_);
    for (const Rueckschreibung* r : std::as_const(abgelehnt)) {
        // An ersteBuchNr of 0 means the record confirms no bookings. Otherwise every booking from
        // ersteBuchNr to letzteBuchNr is removed, for example 38 to 41.
        if (r->ersteBuchNr > 0)
            journalAusfuehren(QStringLiteral("DELETE FROM %1 WHERE BuchNr BETWEEN ? AND ?").arg(buchungen),
                              {r->ersteBuchNr, r->letzteBuchNr});
        // The refused record is deleted along with the done ones, in the same transaction as its
        // bookings.
        erledigt << r->nr;
    }
    nummernLoeschen(erledigt);
    // Times only the commit; journalAusfuehren already timed the deletions.
    Anweisungsuhr uhr(anweisungen_, zeitNs_);
    t.commit();
}

void RueckschreibProtokoll::anweisungenFreigeben()
{
    // Destroys the cached INSERTs, so the next vormerken prepares them again on the journal.
    einfuegen_.clear();
}

void RueckschreibProtokoll::erledigteLoeschen()
{
    // erledigt_ is emptied before the deletions run, so it is empty afterwards even if one of them
    // throws.
    nummernLoeschen(std::exchange(erledigt_, {}));
}

void RueckschreibProtokoll::erledigteFestschreiben()
{
    // With nothing deferred, no transaction is opened.
    if (erledigt_.isEmpty())
        return;
    JournalTransaktion t(journal_);
    erledigteLoeschen();
    Anweisungsuhr uhr(anweisungen_, zeitNs_);
    t.commit();
}

// The numbers of a block's records follow each other: a range per statement.
void RueckschreibProtokoll::nummernLoeschen(QVector<qint64> nummern)
{
    // Sorting puts runs of consecutive numbers next to each other: 5, 3, 4, 9, 10, 12 give the
    // ranges 3 to 5, 9 to 10 and 12 to 12, so three DELETEs. A repeated number stays inside its
    // run, and an empty list runs nothing.
    std::sort(nummern.begin(), nummern.end());
    for (int ab = 0; ab < nummern.size();) {
        int bis = ab + 1;
        while (bis < nummern.size() && nummern[bis] <= nummern[bis - 1] + 1)
            ++bis;
        journalAusfuehren(QStringLiteral("DELETE FROM %1 WHERE Nr BETWEEN %2 AND %3")
                              .arg(tabelle_, QString::number(nummern[ab]), QString::number(nummern[bis - 1])));
        ab = bis;
    }
}

// Runs sql with werte on the journal, counted and timed. A failure throws with the journal's error
// text.
void RueckschreibProtokoll::journalAusfuehren(const QString& sql, const QVariantList& werte)
{
    Anweisungsuhr uhr(anweisungen_, zeitNs_);
    QSqlQuery q(journal_);
    if (!mitWertenAusfuehren(q, sql, werte))
        throw std::runtime_error(("Journal: " + q.lastError().text()).toStdString());
}

}  // namespace fibuimport
