/*
 * Writes an OfficeTable to a new file in the export folder, then hands the path to the opener and
 * reports through feedback. Both exports take the same path: newPath picks a free file name and
 * the writer fills it. finish then either removes a failed file or records and opens a written
 * one.
 */
#include "shell/journal/officeexport.h"

#include "export/officedocxwriter.h"
#include "export/officexlsxwriter.h"
#include "store/feedback.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

OfficeExport::OfficeExport(Feedback& feedback) : feedback_(feedback)
{
    // The default opener hands the file to the desktop's handler; setOpener replaces it.
    opener_ = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

QString OfficeExport::standardVerzeichnis()
{
    // The user's own documents: the files hold business data and should outlive the session.
    QString basis = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents folder is known.
    if (basis.isEmpty())
        basis = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QDir(basis).filePath(QStringLiteral("Fibu Schnittstelle"));
}

QString OfficeExport::newPath(const QString& suffix) const
{
    const QString dir = directory_.isEmpty() ? standardVerzeichnis() : directory_;
    // Creates the folder and its parents when they are missing.
    QDir().mkpath(dir);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = QDir(dir).filePath(QStringLiteral("Primanota_%1.%2").arg(stamp, suffix));
    // Names carry the time to the second, and a second export within the same second gets a
    // counter. If Primanota_<stamp>.xlsx is taken, the next name is Primanota_<stamp>_2.xlsx, then
    // _3.
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("Primanota_%1_%2.%3").arg(stamp).arg(n).arg(suffix));
    return path;
}

bool OfficeExport::finish(bool written, const QString& path, const QString& errorText, const QString& reason)
{
    if (!written) {
        // A half-written file is removed so no broken export is left behind. The reason follows
        // the fixed error text on its own line.
        QFile::remove(path);
        feedback_.message(errorText + QStringLiteral("\r") + reason, MessageKind::Error);
        return false;
    }
    // lastFile_ changes only after a successful write.
    lastFile_ = path;
    if (!opener_(path)) {
        // The export itself worked: tell where the file is, so it can be opened by hand.
        feedback_.message(MeldungGespeichert + QDir::toNativeSeparators(path)
                              + QStringLiteral("\rEs ist kein Programm eingerichtet, das diese Datei öffnet."),
                          MessageKind::Information);
        return true;
    }
    feedback_.message(MeldungErfolg, MessageKind::Information);
    return true;
}

bool OfficeExport::GridNachExcel(const OfficeTable& table, const QString& sheetName)
{
    const QString path = newPath(QStringLiteral("xlsx"));
    QString reason;
    const bool written = OfficeXlsxWriter::writeFile(table, sheetName, path, &reason);
    return finish(written, path, FehlerExcel, reason);
}

bool OfficeExport::GridNachWord(const OfficeTable& table)
{
    const QString path = newPath(QStringLiteral("docx"));
    QString reason;
    bool written = false;
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            written = OfficeDocxWriter::write(table, file, &reason);
            // Closing flushes the file, and error() is checked after the close, so a failed flush
            // also counts as a failed export.
            file.close();
            written = written && file.error() == QFile::NoError;
        } else {
            reason = file.errorString();
        }
    }
    return finish(written, path, FehlerWord, reason);
}
