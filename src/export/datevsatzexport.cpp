/*
 * Runs one DATEV OBE or KNE export into a single ExportFileSet: the optional account file, then
 * the booking files, then the control file. The control file comes last because the Kopfsatz
 * counts the data files and each Folgesatz needs the block counts that DatevDatenDateien::beenden
 * returns. The oeffnen callback hands each file name to the set, which keeps every file under a
 * temporary name until commit. Only commit places the files and marks the visited bookings. Every
 * early return leaves the set uncommitted, so its destructor discards what was written.
 */
#include "export/datevsatzexport.h"

#include "export/exporterror.h"
#include "export/exportfileset.h"
#include "export/extfdurchlauf.h"
#include "export/extfexport.h"
#include "export/personenkonten.h"
#include "export/statuszeilen.h"
#include "export/verzeichnispruefung.h"
#include "export/wawinachschlag.h"
#include "store/feedback.h"

#include <QIODevice>

#include <optional>

namespace {

const QString kPunkte = QStringLiteral("...");

// Copies the dialog's identification and period from the options. The KNE correction of the
// accounting number is made later in lauf, on this copy only.
DatevKennung kennungAus(DatevFormat format, const ExportOptionen& o)
{
    DatevKennung k;
    k.format = format;
    k.datenNr = o.datenNr;
    k.dfv = o.dfv;
    k.beraterNr = o.beraterNr;
    k.mandantNr = o.mandantNr;
    k.abrechNr = o.abrechNr;
    k.beraterName = o.beraterName;
    k.passwort = o.passwort;
    k.von = o.von;
    k.bis = o.bis;
    k.adresskontn = o.adresskontn;
    return k;
}

}  // namespace

DatevSatzExport::DatevSatzExport(DatevFormat format, const QSqlDatabase& journal, WaWiNachschlag& wawi,
                                 const ExportOptionen& optionen, Feedback& feedback)
    : journal_(journal), wawi_(wawi), opt_(optionen), feedback_(feedback),
      status_(std::make_unique<StatusZeilen>(feedback)), kennung_(kennungAus(format, optionen))
{
}

DatevSatzExport::~DatevSatzExport() = default;

bool DatevSatzExport::lauf()
{
    if (!exportVerzeichnisPruefen(opt_, feedback_))
        return false;
    // KNE knows no accounting number 99 for bookings (it marks the account file).
    if (kennung_.format == DatevFormat::Kne && kennung_.abrechNr.trimmed() == QLatin1String("99"))
        kennung_.abrechNr = QStringLiteral("01");
    // The set's constructor first completes or clears what an earlier run left. A failure there
    // throws out of lauf rather than returning false.
    ExportFileSet dateien(journal_, opt_.verzeichnis);
    const DatevDatenDateien::Oeffner oeffnen = [&](const QString& name) -> QIODevice& { return dateien.add(name); };
    status_->fortschritt(0);
    QList<DatevDateiInfo> infos;
    if (opt_.mitKonten) {
        status_->setzen(QStringLiteral("Kontenausgabe ..."), kPunkte, kPunkte);
        try {
            // Account files take file numbers from 1 on.
            infos = DateV_Konten(1, oeffnen);
        } catch (const std::exception& e) {
            exportImmerMelden(feedback_, kExportFehler + QStringLiteral("(Konten)\r") + exportErrorText(e));
            return false;
        }
        status_->fortschritt(50);
    }
    status_->setzen(QStringLiteral("Buchungsausgabe ..."), kPunkte, kPunkte);
    QList<qint64> marken;
    try {
        // Data files are numbered on across both kinds: with one account file, infos holds one
        // entry, so the booking files start at number 2 (DE002 / ED00002).
        infos << DateV_Buchungen(static_cast<int>(infos.size()) + 1, oeffnen, marken);
    } catch (const std::exception& e) {
        exportMelden(opt_, feedback_, kExportFehler + QStringLiteral("(Buchungen)\r") + exportErrorText(e),
                     MessageKind::Error);
        return false;
    }
    status_->fortschritt(70);
    if (marken.isEmpty()) {
        // The files of the last run may not have been sent yet: they stay.
        exportMelden(opt_, feedback_, opt_.nurNeue ? kKeineNeuenBuchungen : kKeineBuchungen);
        // Returning here leaves the set uncommitted, so its destructor removes the temporary files
        // just written and no booking is marked.
        return true;
    }
    status_->setzen(QStringLiteral("Kopfsatz schreiben ..."), kPunkte, kPunkte);
    // The control file is opened only now, after all data files, so it is the last file of the
    // set.
    QIODevice& steuer = oeffnen(DatevSatz::steuerDateiName(kennung_.format));
    try {
        status_->setzen(2, QStringLiteral("Kopfsatz"));
        QByteArray saetze = DatevSatz::kopfsatz(kennung_, static_cast<int>(infos.size()));
        for (const DatevDateiInfo& info : infos) {
            status_->setzen(2, info.konten ? QStringLiteral("Kopfsatz 1") : QStringLiteral("Kopfsatz 2"));
            saetze += DatevSatz::folgesatz(kennung_, info);
        }
        // A short write counts as a failure, so a partly written control file is never committed.
        if (steuer.write(saetze) != saetze.size())
            throw ExportError(steuer.errorString());
        // Files and marks become final together here; a throw before this point leaves both
        // untouched.
        dateien.commit(marken);
    } catch (const std::exception& e) {
        exportMelden(opt_, feedback_, kExportFehler + QStringLiteral("(Buchungen)\r") + exportErrorText(e),
                     MessageKind::Error);
        return false;
    }
    // Counts every booking visited, including those that left no record because mitSatz was false.
    geschrieben_ = marken.size();
    protokollNs_ = dateien.protokollNs();
    status_->fortschritt(100);
    exportMelden(opt_, feedback_, kExportErfolg);
    return true;
}

QList<DatevDateiInfo> DatevSatzExport::DateV_Konten(int nummer, const DatevDatenDateien::Oeffner& oeffnen)
{
    // Stays empty until the second callback opens the files; the first callback and beenden both
    // need that to have happened before them.
    std::optional<DatevDatenDateien> dateien;
    PersonenKonten konten(journal_, wawi_, opt_, feedback_, *status_);
    konten.durchlaufen(
        [&](qint64 konto, const QString& text) { dateien->satz(DatevSatz::kontosatz(kennung_.format, konto, text)); },
        [&] { dateien.emplace(kennung_, true, nummer, oeffnen); });
    return dateien->beenden();
}

QList<DatevDateiInfo> DatevSatzExport::DateV_Buchungen(int nummer, const DatevDatenDateien::Oeffner& oeffnen,
                                                       QList<qint64>& marken)
{
    status_->setzen(2, QStringLiteral("Buchungsliste verarbeiten"));
    status_->setzen(3, kPunkte);
    DatevDatenDateien dateien(kennung_, false, nummer, oeffnen);
    const ExtfVorgaben vorgaben{opt_.kostenstelle1, opt_.kostenstelle2};
    ExtfPhasen phasen;
    DatevBuchungssatz satz;
    ExtfDurchlauf(journal_, wawi_, opt_, feedback_, phasen, true).durchlaufen(
        [&](const ExtfBuchung& b, const ExtfAuftragsStand& stand) {
            status_->laufend(b.buchungstext);
            // A booking whose gross and VAT amounts are both zero writes no record, but it is
            // still added to marken and so marked as exported.
            if (DatevSatz::mitSatz(b)) {
                DatevSatz::buchungssatz(satz, kennung_, b, stand.aktuell(), stand.faktor(), vorgaben);
                dateien.satz(satz.bytes, satz.cent);
            }
            marken << b.buchNr;
        },
        true);
    status_->fortschritt(100);
    return dateien.beenden();
}
