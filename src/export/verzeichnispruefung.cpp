/*
 * Checks the export folder before a DATEV export and gives a folder path that ends in a separator.
 * exportVerzeichnisPruefen reports an empty or failing folder through exportMelden as an error and
 * returns false, so the caller can stop before writing anything.
 */
#include "export/verzeichnispruefung.h"

#include "export/exportoptionen.h"
#include "store/einstellungen.h"
#include "store/feedback.h"
#include "store/verzeichnisse.h"

#include <QDir>

namespace {

// The dialog shows "..." when the stored folder failed its test at opening: name that folder, so
// that the user knows what to mend.
QString gespeichertesVerzeichnis(const QString& gezeigt)
{
    const QString gespeichert = einstellungen().DateV_Path;
    if (gespeichert.isEmpty() || gespeichert == gezeigt)
        return {};
    return QStringLiteral("\rDas eingestellte Exportverzeichnis %1 fehlt oder ist nicht beschreibbar. Bitte wählen "
                          "Sie im Exportdialog ein vorhandenes Verzeichnis.")
        .arg(QDir::toNativeSeparators(gespeichert));
}

}  // namespace

bool exportVerzeichnisPruefen(const ExportOptionen& optionen, Feedback& feedback)
{
    QString text;
    if (optionen.verzeichnis.isEmpty())
        text = kKeinVerzeichnis;
    else if (!VerzeichnisTest(optionen.verzeichnis))
        text = kVerzeichnisFehlt + optionen.verzeichnis + gespeichertesVerzeichnis(optionen.verzeichnis);
    else
        return true;
    exportMelden(optionen, feedback, text, MessageKind::Error);
    return false;
}

// "C:\Export" becomes "C:\Export/". "C:\Export\" and "/tmp/" stay as they are. An empty path
// becomes "/".
QString exportVerzeichnisMitTrenner(const QString& verzeichnis)
{
    if (verzeichnis.endsWith(QLatin1Char('/')) || verzeichnis.endsWith(QLatin1Char('\\')))
        return verzeichnis;
    return verzeichnis + QLatin1Char('/');
}
