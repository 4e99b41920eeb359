#include "import/kassenbuchlauf.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/tqemconnection.h"
#include "import/journalschreibmodus.h"
#include "import/journaltransaktion.h"
#include "store/einstellungen.h"
#include "store/feedback.h"
#include "store/lokaledatenbank.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace fibuimport {

namespace {

constexpr int kBlockGroesse = 500;

const QString kNichtGeoeffnet = QStringLiteral("Das Kassenbuch konnte nicht geöffnet werden!");
const QString kNichtEinlesbar = QStringLiteral("Dieses Kassenbuch kann nicht eingelesen werden!");
const QString kDatenfehler = QStringLiteral("Fehler während der Datenübernahme!");
const QString kBlockiert = QStringLiteral("Kassenbucheintrag ist blockiert: ");

QVariant wennNichtNull(int wert)
{
    return wert != 0 ? QVariant(wert) : QVariant(QMetaType(QMetaType::Int));
}

QString platzhalter(int anzahl)
{
    QString text;
    text.reserve(anzahl * 2);
    for (int i = 0; i < anzahl; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

}  // namespace

KassenbuchKontext kassenbuchKontextAusEinstellungen(int kasse)
{
    const Einstellungen& e = einstellungen();
    return KassenbuchKontext{e.Aktiv_Mandant, e.Qem_Programm, kasse};
}

KassenbuchLauf::KassenbuchLauf(TQemConnection& wawi, QSqlDatabase journal, QString tabelle,
                               KassenbuchKontext kontext)
    : wawiVerbindung_(wawi),
      wawi_(wawi),
      journal_(std::move(journal)),
      tabelle_(kassenbuchTabellenname(tabelle)),
      kontext_(kontext)
{
}

KassenbuchLauf::~KassenbuchLauf() = default;

void KassenbuchLauf::setZeitraum(const QDate& von, const QDate& bis)
{
    von_ = von;
    bis_ = bis;
}

KassenbuchLauf::Ergebnis KassenbuchLauf::ausfuehren(Feedback& feedback)
{
    QElapsedTimer uhr;
    uhr.start();
    Ergebnis e;
    {
        JournalSchreibmodus modus(journal_);
        e = lauf(feedback);
        // The prepared statement must be gone before the journal mode goes back.
        einfuegen_.reset();
    }
    zaehler_.wawiAnweisungen = wawi_.anweisungen();
    zaehler_.wawiZeitNs = wawi_.serverZeitNs();
    zaehler_.gesamtZeitNs = uhr.nsecsElapsed();
    return e;
}

// The journal, the cash-book table, MWST.DB and MWSTEIN.DB; false when one cannot be read.
bool KassenbuchLauf::oeffnen()
{
    try {
        const QSqlRecord felder = wawi_.felder(tabelle_);
        if (tabelle_.isEmpty() || felder.isEmpty())
            return false;
        schluesselFeld_ = felder.fieldName(0);
        const QSqlDriver* treiber = wawiVerbindung_.Database().driver();
        tabelleSql_ = treiber->escapeIdentifier(tabelle_, QSqlDriver::TableName);
        schluesselFeld_ = treiber->escapeIdentifier(schluesselFeld_, QSqlDriver::FieldName);
        mwst_ = MwStTabelle(wawi_.zeilen(QStringLiteral("SELECT * FROM MWST ORDER BY 1")));

        QSqlQuery q(journal_);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY MWSTSATZ").arg(LokalerTabellenname(TabelleMwStEin, journal_))))
            return false;
        QVector<QSqlRecord> zeilen;
        while (q.next())
            zeilen.append(q.record());
        mwstEin_ = MwStEinTabelle(std::move(zeilen));

        const QString buchungen = LokalerTabellenname(TabelleBuchungen, journal_);
        einfuegen_ = std::make_unique<QSqlQuery>(journal_);
        return einfuegen_->prepare(
            QStringLiteral("INSERT INTO %1 (Buchungsnummer, Datum, Soll, Haben, Buchungstext, Brutto, Netto, "
                           "USTBetrag, USTSollKonto, USTHabenKonto, MwSt, MwStPro, PrgNr, Mandant, Auftrag) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(buchungen));
    } catch (const std::exception&) {
        return false;
    }
}

// The client's entries of the period not yet imported, in the order of the index Zeitraum
// (date, then key). The whole last day counts, also where the server keeps a time of day.
QVector<KassenbuchEintrag> KassenbuchLauf::eintraegeLesen()
{
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE Mandant = ? AND Datum >= ? AND Datum < ?"
                                       " AND (Fibu IS NULL OR Fibu = 0) ORDER BY Datum, %2")
                            .arg(tabelleSql_, schluesselFeld_);
    QSqlQuery q(wawiVerbindung_.Database());
    q.setForwardOnly(true);
    QVector<KassenbuchEintrag> eintraege;
    wawi_.gezaehlt([&] {
        wawiVerbindung_.NoteStatement(sql);
        if (!q.prepare(sql))
            throw EQemDatabaseError(q.lastError().text());
        q.addBindValue(kontext_.mandant);
        q.addBindValue(von_);
        q.addBindValue(bis_.addDays(1));
        if (!q.exec())
            throw EQemDatabaseError(q.lastError().text());
        const KassenbuchSpalten spalten(q.record());
        while (q.next())
            eintraege.append(spalten.lesen(q));
        return 0;
    });
    return eintraege;
}

KassenbuchLauf::Ergebnis KassenbuchLauf::lauf(Feedback& feedback)
{
    if (!oeffnen()) {
        feedback.message(kNichtGeoeffnet, MessageKind::Warning);
        return Ergebnis::NichtGeoeffnet;
    }
    if (!KassenbuchSpalten(wawi_.felder(tabelle_)).einlesbar()) {
        feedback.message(kNichtEinlesbar, MessageKind::Warning);
        return Ergebnis::NichtEinlesbar;
    }
    feedback.addMessage(QStringLiteral("Daten-Import:"));
    feedback.addMessage(QStringLiteral("=============="));
    feedback.setProgress(0, 100);

    try {
        const QVector<KassenbuchEintrag> eintraege = eintraegeLesen();
        zaehler_.eintraege = eintraege.size();
        int naechster = 0;
        while (naechster < eintraege.size()) {
            if (!blockVerarbeiten(eintraege, naechster, feedback))
                return Ergebnis::Abgebrochen;
        }
        feedback.setProgress(100, 100);
    } catch (const std::exception&) {
        // Entries of earlier blocks stay imported; the current block left nothing behind.
        feedback.message(kDatenfehler, MessageKind::Error);
        return Ergebnis::Datenfehler;
    }
    return Ergebnis::Ausgefuehrt;
}

// Books the next block of entries, marks them and keeps the bookings of the marked ones.
// False when the user stopped the run (the block is finished first).
bool KassenbuchLauf::blockVerarbeiten(const QVector<KassenbuchEintrag>& eintraege, int& naechster,
                                      Feedback& feedback)
{
    const int anzahl = eintraege.size();
    const int ende = std::min(anzahl, naechster + kBlockGroesse);
    bool abgebrochen = false;
    offen_.clear();
    {
        JournalTransaktion transaktion(journal_);
        while (naechster < ende && !abgebrochen) {
            QCoreApplication::processEvents();
            const KassenbuchEintrag& e = eintraege[naechster++];
            if (!e.fibu)
                offen_.append(Offen{e.schluessel, buchen(e)});
            feedback.setProgress(qint64(naechster) * 100 / anzahl, 100);
            abgebrochen = feedback.cancelled();
        }
        transaktion.commit();
    }
    if (offen_.isEmpty())
        return !abgebrochen;

    const QVector<Offen> nichtMarkiert = markieren(feedback);
    if (!nichtMarkiert.isEmpty())
        buchungenLoeschen(nichtMarkiert);
    zaehler_.gebucht += offen_.size() - nichtMarkiert.size();
    offen_.clear();
    return !abgebrochen;
}

qint64 KassenbuchLauf::buchen(const KassenbuchEintrag& e)
{
    if (maxBuchNr_ < 1)
        maxBuchNr_ = NaechsteNummer(QStringLiteral("Buchungsnummer"), journal_);
    const KassenbuchBuchung b =
        kassenbuchBuchung(e, kontext_.kasse, mwst_.zeileVonCode(e.mwst), mwstEin_.zeileVonCode(e.mwst), maxBuchNr_);
    QSqlQuery& q = *einfuegen_;
    int i = 0;
    q.bindValue(i++, b.buchungsnummer);
    q.bindValue(i++, b.datum);
    q.bindValue(i++, b.soll);
    q.bindValue(i++, b.haben);
    q.bindValue(i++, b.buchungstext);
    q.bindValue(i++, b.brutto);
    q.bindValue(i++, b.netto);
    q.bindValue(i++, b.ustBetrag);
    q.bindValue(i++, wennNichtNull(b.ustSollKonto));
    q.bindValue(i++, wennNichtNull(b.ustHabenKonto));
    q.bindValue(i++, b.mwst);
    q.bindValue(i++, b.mwstPro);
    q.bindValue(i++, kontext_.prgNr);
    q.bindValue(i++, kontext_.mandant);
    q.bindValue(i++, b.auftrag);
    if (!q.exec())
        throw std::runtime_error(("Buchung nicht gespeichert: " + q.lastError().text()).toStdString());
    return q.lastInsertId().toLongLong();
}

// All entries of the block in one transaction of the merchandise-management database; when a
// row refuses (locked by another user, meanwhile deleted or imported), one by one, so that only
// the refusing entries are left out.
QVector<KassenbuchLauf::Offen> KassenbuchLauf::markieren(Feedback& feedback)
{
    QVariantList schluessel;
    schluessel.reserve(offen_.size());
    for (const Offen& o : std::as_const(offen_))
        schluessel << o.eintrag;
    const QString sql = QStringLiteral("UPDATE %1 SET Fibu = 1 WHERE %2 IN (%3) AND (Fibu IS NULL OR Fibu = 0)")
                            .arg(tabelleSql_, schluesselFeld_, platzhalter(schluessel.size()));
    try {
        JournalTransaktion markierung(wawiVerbindung_.Database());
        if (wawi_.ausfuehren(sql, schluessel) == schluessel.size()) {
            markierung.commit();
            return {};
        }
    } catch (const std::exception&) {
    }

    QVector<Offen> nichtMarkiert;
    for (const Offen& o : std::as_const(offen_)) {
        if (einzelnMarkieren(o))
            continue;
        nichtMarkiert.append(o);
        feedback.addMessage(kBlockiert + QString::number(o.eintrag));
        error1_ = true;
        ++zaehler_.blockiert;
    }
    return nichtMarkiert;
}

bool KassenbuchLauf::einzelnMarkieren(const Offen& offen)
{
    const QString sql = QStringLiteral("UPDATE %1 SET Fibu = 1 WHERE %2 = ? AND (Fibu IS NULL OR Fibu = 0)")
                            .arg(tabelleSql_, schluesselFeld_);
    try {
        return wawi_.ausfuehren(sql, {offen.eintrag}) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

void KassenbuchLauf::buchungenLoeschen(const QVector<Offen>& nichtMarkiert)
{
    JournalTransaktion transaktion(journal_);
    QSqlQuery q(journal_);
    if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE BuchNr = ?").arg(LokalerTabellenname(TabelleBuchungen, journal_))))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const Offen& o : nichtMarkiert) {
        q.bindValue(0, o.buchNr);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    transaktion.commit();
}

}  // namespace fibuimport
