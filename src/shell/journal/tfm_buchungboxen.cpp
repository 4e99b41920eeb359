/*
 * Shows Feedback messages and questions as modal Qt message boxes under the widget given at
 * construction, always titled "Fibu Schnittstelle". Every text passes through shown() first. ask()
 * chooses the buttons and icon from the question text itself, and counts only a click on the
 * affirmative button as yes.
 */
#include "shell/journal/tfm_buchungboxen.h"

#include "shell/journal/tfm_buchunglogic.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString shown(QString text)
{
    // The "\r\n" pair is replaced before lone "\r", so a pair becomes one line break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

void TFM_BuchungBoxen::message(const QString& text, MessageKind kind)
{
    const QString title = QStringLiteral("Fibu Schnittstelle");
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(parent_, title, shown(text));
        break;
    case MessageKind::Warning:
        QMessageBox::warning(parent_, title, shown(text));
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent_, title, shown(text));
        break;
    }
}

bool TFM_BuchungBoxen::ask(const QString& question, bool defaultAnswer)
{
    const bool okCancel = question == TFM_BuchungLogic::FrageVorgang
        || question == TFM_BuchungLogic::FrageExportLoeschen;
    // Only FrageExportLoeschen gets the question icon; FrageVorgang and every Ja/Nein question
    // show the warning icon.
    QMessageBox box(okCancel && question == TFM_BuchungLogic::FrageExportLoeschen ? QMessageBox::Question
                                                                                  : QMessageBox::Warning,
                    QStringLiteral("Fibu Schnittstelle"), shown(question), QMessageBox::NoButton, parent_);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (okCancel) {
        yes = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        no = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    } else {
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    }
    box.setDefaultButton(defaultAnswer ? yes : no);
    // Escape or closing the window triggers the negative button, so any way out other than a click
    // on yes returns false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
