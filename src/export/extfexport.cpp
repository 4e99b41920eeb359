/*
 * Runs the DATEV EXTF export: checks the directory, creates an ExportFileSet, optionally writes
 * the label file, then the booking batch, then (for 700 with accounts) the debtor/creditor file.
 * All of this is committed together with the booking marks and a protocol entry. The booking pass
 * checks each line with ExtfPruefung while writing it and collects the personal accounts, the
 * booking keys and the sum. After a breach no further lines are written, and verstoesseMelden then
 * stops the commit. Each file method catches its own exceptions and reports them, returning false.
 */
#include "export/extfexport.h"

#include "export/ansitextwriter.h"
#include "export/extfdebkred.h"
#include "export/exportprotokoll.h"
#include "export/extfregeln.h"
#include "export/buchungsauswahl.h"
#include "export/exporterror.h"
#include "export/exportfileset.h"
#include "export/personenkonten.h"
#include "export/statuszeilen.h"
#include "export/verzeichnispruefung.h"
#include "export/wawinachschlag.h"
#include "store/feedback.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace {

const QString kPunkte = QStringLiteral("...");

// Counts the decimal digits of a number; zero and negatives give 1. For example, 10000 gives 5
// after four divisions. It recognises personal accounts by their length.
int stellen(qint64 zahl)
{
    int n = 1;
    while (zahl >= 10) {
        zahl /= 10;
        ++n;
    }
    return n;
}

}  // namespace

ExtfExport::ExtfExport(const QSqlDatabase& journal, WaWiNachschlag& wawi, const ExportOptionen& optionen,
                       Feedback& feedback)
    : journal_(journal), wawi_(wawi), opt_(optionen), feedback_(feedback),
      status_(std::make_unique<StatusZeilen>(feedback))
{
    // Filled once here, so all header lines, the archive name and the protocol entry share one
    // creation time and one user.
    if (opt_.erstellt.isNull())
        opt_.erstellt = QDateTime::currentDateTime();
    if (opt_.benutzer.isEmpty())
        opt_.benutzer = exportBenutzername();
}

ExtfExport::~ExtfExport() = default;

ExtfKopf ExtfExport::kopf() const
{
    ExtfKopf k;
    k.erstellt = opt_.erstellt;
    k.benutzer = opt_.benutzer;
    k.beraterNr = opt_.beraterNr;
    k.mandantNr = opt_.mandantNr;
    k.von = opt_.von;
    k.bis = opt_.bis;
    k.startMonat = opt_.startMonat;
    k.adresskontn = opt_.adresskontn;
    k.version = opt_.extfVersion;
    return k;
}

ExtfDurchlauf ExtfExport::durchlauf()
{
    // Built without the VAT debit account, which EXTF does not need.
    return ExtfDurchlauf(journal_, wawi_, opt_, feedback_, phasen_);
}

bool ExtfExport::DateV_EXTF_Export()
{
    // On a failed directory check, nothing has been created yet.
    if (!exportVerzeichnisPruefen(opt_, feedback_))
        return false;
    ExportFileSet dateien(journal_, opt_.verzeichnis);
    status_->fortschritt(0);
    // The field rules are checked as the lines are written: a breach leaves the set
    // uncommitted, so nothing is written or marked, as if the check had run before.
    pruefung_ = std::make_unique<ExtfPruefung>(kopf());
    // A header breach is only reported after the booking pass, in verstoesseMelden, together with
    // the booking breaches.
    pruefung_->kopfPruefen();
    // If the label file fails, the booking file is never started and the set stays uncommitted.
    if (opt_.mitKonten && !kontenDatei(dateien))
        return false;
    status_->fortschritt(30);
    return buchungsDatei(dateien);
}

bool ExtfExport::verstoesseMelden()
{
    if (pruefung_->inOrdnung())
        return true;
    verstossBuchNrn_ = pruefung_->buchNrn();
    const QStringList meldungen = pruefung_->meldungen();
    for (const QString& zeile : meldungen)
        feedback_.addMessage(zeile);
    if (!opt_.unbeaufsichtigt) {
        // The box shows the beginning of the list; the journal then shows the bookings.
        QStringList kurz = meldungen.mid(0, 16);
        if (meldungen.size() > 16)
            kurz << QStringLiteral("... (%1 Zeilen in der Meldungsliste)").arg(meldungen.size());
        feedback_.message(kurz.join(QLatin1Char('\r')), MessageKind::Error);
    }
    return false;
}

QIODevice& ExtfExport::anlegen(ExportFileSet& dateien, const QString& name)
{
    status_->setzen(QStringLiteral("Kopfsatz schreiben ..."), kPunkte, kPunkte);
    // fileName_ is set before the file is added, so it names the file being written even if adding
    // it throws.
    fileName_ = dateien.pfad(name);
    QIODevice& file = dateien.add(name);
    status_->setzen(2, QStringLiteral("Kopfsatz"));
    return file;
}

bool ExtfExport::kontenDatei(ExportFileSet& dateien)
{
    AnsiTextWriter out(anlegen(dateien, kDateiKonten));
    try {
        out.writeLine(ExtfFormat::kopfzeileKontenbeschriftungen(kopf()));
        status_->setzen(QStringLiteral("Kontenausgabe ..."), kPunkte, kPunkte);
        DateV_EXTF_Konten(out);
        out.flush();
        return true;
    } catch (const std::exception& e) {
        // Always reported, even in the unattended run.
        exportImmerMelden(feedback_, kExportFehler + QStringLiteral("(Konten)\r") + exportErrorText(e));
        return false;
    }
}

bool ExtfExport::buchungsDatei(ExportFileSet& dateien)
{
    AnsiTextWriter out(anlegen(dateien, kDateiBuchungen));
    try {
        out.writeLine(ExtfFormat::kopfzeileBuchungsstapel(kopf()));
        status_->setzen(QStringLiteral("Buchungsausgabe ..."), kPunkte, kPunkte);
        DateV_EXTF_Buchungen(out);
        out.flush();
        status_->fortschritt(70);
        if (!verstoesseMelden())
            return false;
        // Nothing is committed, so the earlier files and marks stay, yet the run counts as
        // successful.
        if (buchungen_.isEmpty()) {
            // The files of the last run may not have been sent yet: they stay.
            exportMelden(opt_, feedback_, opt_.nurNeue ? kKeineNeuenBuchungen : kKeineBuchungen);
            return true;
        }
        // The personal accounts of the bookings are known once they were all walked.
        if (opt_.mitKonten && opt_.extfVersion == ExtfVersion::V700 && !debKredDatei(dateien))
            return false;
        // Times the archiving and the commit together, added to the marken phase.
        QElapsedTimer uhr;
        uhr.start();
        dateien.archivieren(archivName());
        ExportProtokollEintrag eintrag;
        eintrag.zeit = opt_.erstellt;
        eintrag.format = ExtfRegeln::formatName(opt_.extfVersion);
        eintrag.von = opt_.von;
        eintrag.bis = opt_.bis;
        eintrag.buchungen = buchungen_.size();
        eintrag.summe = summe_;
        // The file names, the archive path and the protocol entry for exactly the committed
        // bookings are filled in inside the commit callback.
        dateien.commit(buchungen_, [&] {
            eintrag.dateien = dateien.namen();
            eintrag.archiv = dateien.archivPfad();
            ExportProtokoll::eintragen(journal_, eintrag, buchungen_);
        });
        phasen_.marken += uhr.nsecsElapsed();
        phasen_.protokoll = dateien.protokollNs();
        // Counts every booking walked, including the left-out lines, as they are all marked.
        geschrieben_ = buchungen_.size();
        exportMelden(opt_, feedback_, kExportErfolg);
        status_->fortschritt(100);
        return true;
    } catch (const std::exception& e) {
        exportMelden(opt_, feedback_, kExportFehler + QStringLiteral("(Buchungen)\r") + exportErrorText(e),
                     MessageKind::Error);
        return false;
    }
}

// Archiv/ + date and time of the run; a second run in the same second gets its own directory.
QString ExtfExport::archivName() const
{
    const QString basis = QStringLiteral("Archiv/") + opt_.erstellt.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    QString name = basis;
    // Counts up from 2 while the directory exists under opt_.verzeichnis: basis, then basis_2,
    // basis_3, and so on.
    for (int n = 2; QDir(opt_.verzeichnis).exists(name); ++n)
        name = basis + QLatin1Char('_') + QString::number(n);
    return name;
}

// ---- label file ----

void ExtfExport::DateV_EXTF_Konten(AnsiTextWriter& out)
{
    PersonenKonten konten(journal_, wawi_, opt_, feedback_, *status_);
    // Each account arrives as a number and a label; the second callback writes the column line.
    konten.durchlaufen([&](qint64 konto, const QString& text) {
        out.writeLine(ExtfFormat::kontozeile(konto, text, opt_.extfVersion));
    },
                       [&] { out.writeLine(ExtfFormat::spaltenKonten()); });
}

// ---- debtors and creditors (700) ----

bool ExtfExport::debKredDatei(ExportFileSet& dateien)
{
    status_->setzen(QStringLiteral("Kopfsatz schreiben ..."), kPunkte, kPunkte);
    fileName_ = dateien.pfad(kDateiDebKred);
    AnsiTextWriter out(dateien.add(kDateiDebKred));
    try {
        out.writeLine(ExtfFormat::kopfzeileDebitorenKreditoren(kopf()));
        status_->setzen(QStringLiteral("Debitoren / Kreditoren ..."), kPunkte, kPunkte);
        DateV_EXTF_DebKred(out);
        out.flush();
        return true;
    } catch (const std::exception& e) {
        // Reported as "(Konten)" like the label file, also when unattended.
        exportImmerMelden(feedback_, kExportFehler + QStringLiteral("(Konten)\r") + exportErrorText(e));
        return false;
    }
}

void ExtfExport::DateV_EXTF_DebKred(AnsiTextWriter& out)
{
    // The column line is written even when no personal account was found, so the file then holds
    // only the header and the columns.
    out.writeLine(ExtfDebKred::spalten());
    QList<qint64> konten(personenkonten_.cbegin(), personenkonten_.cend());
    // Sorted so the lines follow ascending account numbers.
    std::sort(konten.begin(), konten.end());
    if (konten.isEmpty())
        return;
    const QHash<qint64, QSqlRecord> adressen = wawi_.adressen(opt_.aktivMandant, konten);
    const QHash<QString, QString> laender = wawi_.laenderKuerzel();
    const auto feld = [](const QSqlRecord& r, const char* name) {
        const int i = r.indexOf(QLatin1String(name));
        // Missing or NULL fields give an empty text rather than failing.
        return i < 0 || r.isNull(i) ? QString() : r.value(i).toString();
    };
    for (const qint64 konto : konten) {
        ExtfPersonenkonto p;
        p.konto = konto;
        const auto it = adressen.constFind(konto);
        if (it != adressen.constEnd()) {
            p.firma = feld(*it, "Firma");
            p.name = feld(*it, "Name");
            p.suchbegriff = feld(*it, "SUCHBEGRIFF");
            p.strasse = feld(*it, "Strasse");
            p.plz = feld(*it, "PLZ");
            p.ort = feld(*it, "Ort");
            // Country names are matched trimmed and lower-cased; an unknown country leaves land
            // empty.
            p.land = laender.value(feld(*it, "Land").trimmed().toLower());
            p.ustId = feld(*it, "EGID");
            p.nummer = feld(*it, "Nummer");
        } else {
            // The line is still written, carrying only the account number.
            status_->laufend(QString::number(konto) + QStringLiteral(" wurde nicht gefunden"));
        }
        out.writeLine(ExtfDebKred::zeile(p));
    }
}

// ---- booking file ----

void ExtfExport::DateV_EXTF_Buchungen(AnsiTextWriter& out)
{
    // Reset so that a repeated call does not add to the previous run's keys and sum.
    buchungen_.clear();
    summe_ = 0;
    status_->setzen(2, QStringLiteral("Buchungsliste verarbeiten"));
    status_->setzen(3, kPunkte);
    out.writeLine(ExtfFormat::spaltenBuchungsstapel(opt_.extfVersion));
    const ExtfVorgaben vorgaben{opt_.kostenstelle1, opt_.kostenstelle2};
    // An account counts as personal when its digit count equals adresskontn. For example, 5 takes
    // 10000 to 99999 but not 1200.
    const int personenStellen = opt_.adresskontn;
    std::string zeile;
    zeile.reserve(1024);
    durchlauf().durchlaufen([&](const ExtfBuchung& b, const ExtfAuftragsStand& stand) {
        status_->laufend(b.buchungstext);
        const ExtfWerte w = ExtfFormat::werte(b, stand.aktuell(), vorgaben);
        // Without pruefung_ (when the body is run alone), no accounts are collected and every line
        // that is not left out is written.
        if (pruefung_) {
            pruefung_->pruefen(w, b.buchNr, b.buchungsnummer);
            for (const qint64 konto : {w.konto, w.gegenkonto})
                if (konto > 0 && stellen(konto) == personenStellen)
                    personenkonten_.insert(konto);
        }
        // After a breach the file is not kept: no need to write on.
        const bool schreiben = !ExtfFormat::ausgelassen(w, opt_.extfVersion) && (!pruefung_ || pruefung_->inOrdnung());
        // Lines with a zero amount that the version does not allow, and any line after a breach,
        // are not written, but the booking is still recorded below.
        if (schreiben) {
            zeile.clear();
            ExtfFormat::buchungszeileAnhaengen(zeile, w, stand.faktor(), opt_.extfVersion);
            out.writeAnsiLine(zeile);
            summe_ += w.umsatz;
        }
        // Every booking walked is recorded, so the commit marks it as exported whether or not it
        // got a line.
        buchungen_ << b.buchNr;
    }, true);
    status_->fortschritt(100);
}
