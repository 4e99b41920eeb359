/*
 * Runs the save-file dialog in a loop until a path passes speicherortFehler or the user cancels. A
 * refused path brings a warning, and the dialog reopens at that same path so the user can correct
 * it.
 */
#include "shell/main/speicherdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString speicherortFehler(const QString& pfad)
{
    const QFileInfo datei(pfad);
    if (!datei.absoluteDir().exists())
        return QStringLiteral("Der Ordner \"%1\" existiert nicht.\nBitte wählen Sie einen vorhandenen Ordner.")
            .arg(QDir::toNativeSeparators(datei.absolutePath()));
    if (datei.isDir())
        return QStringLiteral("\"%1\" ist ein Ordner.\nBitte geben Sie einen Dateinamen an.")
            .arg(QDir::toNativeSeparators(datei.absoluteFilePath()));
    return {};
}

QString speicherortWaehlen(QWidget* parent, const QString& titel, const QString& filter, const QString& startOrdner)
{
    QString vorschlag = startOrdner.isEmpty() ? QDir::homePath() : startOrdner;
    for (;;) {
        const QString pfad = QFileDialog::getSaveFileName(parent, titel, vorschlag, filter);
        // An empty result is the dialog's cancel; it ends the loop without a message.
        if (pfad.isEmpty())
            return {};
        const QString fehler = speicherortFehler(pfad);
        if (fehler.isEmpty())
            return pfad;
        QMessageBox::warning(parent, titel, fehler);
        // The refused path becomes the next suggestion, so the dialog reopens where the user was.
        vorschlag = pfad;
    }
}
