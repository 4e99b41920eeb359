/*
 * Brings a run's feedback to the widgets. The constructor looks for the main window's TWarten and
 * TFehler by walking up from the parent and creates its own pair only when none is found. Progress
 * calls show the wait window on demand, and each one lets pending events run at most every 50 ms,
 * so the window repaints and "&Abbrechen" can be pressed. Message boxes take the wait window as
 * parent while it is visible.
 */
#include "shell/main/widgetfeedback.h"

#include "shell/main/tfehler.h"
#include "shell/main/twarten.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Walks from von up through its parents and at each level looks only among direct children; the
// first match wins, and a null von yields nullptr.
template <typename Fenster>
Fenster* beimHauptfenster(QWidget* von)
{
    for (QWidget* w = von; w; w = w->parentWidget()) {
        if (auto* gefunden = w->findChild<Fenster*>(QString(), Qt::FindDirectChildrenOnly))
            return gefunden;
    }
    return nullptr;
}

QString zeilenumbrueche(QString text)
{
    // "\r\n" is replaced first so it becomes one line break, not two, e.g. "a\r\nb\rc" becomes
    // "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::Icon symbol(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        break;
    }
    // Information and any other kind get the information icon.
    return QMessageBox::Information;
}

}  // namespace

WidgetFeedback::WidgetFeedback(QWidget* parent) : parent_(parent)
{
    warten_ = beimHauptfenster<TWarten>(parent);
    fehler_ = beimHauptfenster<TFehler>(parent);
    // Own windows have no parent; the unique_ptr members own them and delete them with this
    // object.
    if (!warten_) {
        eigenesWarten_ = std::make_unique<TWarten>();
        warten_ = eigenesWarten_.get();
    }
    if (!fehler_) {
        eigeneFehler_ = std::make_unique<TFehler>();
        fehler_ = eigeneFehler_.get();
    }
}

WidgetFeedback::~WidgetFeedback()
{
    // The destructor closes the wait window only when this object showed it.
    if (gestartet_)
        warten_->close();
}

void WidgetFeedback::start(const QString& ueberschrift, const QString& listenUeberschrift)
{
    if (!listenUeberschrift.isEmpty())
        fehler_->neuerLauf(listenUeberschrift);
    // Counts only the lines of this run, so finish() decides on them alone.
    zeilen_ = 0;
    warten_->setUeberschrift(ueberschrift);
    wartenZeigen();
}

void WidgetFeedback::wartenZeigen()
{
    warten_->show();
    warten_->raise();
    gestartet_ = true;
    // Invalidated, so the events of this first show are processed at once and not held back by the
    // 50 ms limit.
    seitVerarbeitung_.invalidate();
    ereignisseVerarbeiten();
}

void WidgetFeedback::finish()
{
    if (gestartet_)
        warten_->close();
    gestartet_ = false;
    // The message list appears only when lines were added since start().
    if (zeilen_ > 0) {
        fehler_->show();
        fehler_->raise();
    }
}

void WidgetFeedback::ereignisseVerarbeiten()
{
    // Throttle: with calls at 0, 20 and 60 ms, events are processed at 0 and 60 ms only.
    if (seitVerarbeitung_.isValid() && seitVerarbeitung_.elapsed() < 50)
        return;
    seitVerarbeitung_.start();
    QCoreApplication::processEvents();
}

void WidgetFeedback::setCaption(const QString& text)
{
    warten_->setWindowTitle(text);
    if (!gestartet_)
        wartenZeigen();
    ereignisseVerarbeiten();
}

void WidgetFeedback::setStatus(const QString& text)
{
    warten_->setAktion(text);
    if (!gestartet_)
        wartenZeigen();
    ereignisseVerarbeiten();
}

void WidgetFeedback::setProgress(qint64 value, qint64 maximum)
{
    // The percentage is computed in 64 bits and truncated, e.g. 3 of 8 gives 37; a maximum of 0 or
    // below shows 0.
    warten_->setFortschritt(maximum > 0 ? int(qBound(qint64(0), value * 100 / maximum, qint64(100))) : 0);
    if (!gestartet_)
        wartenZeigen();
    ereignisseVerarbeiten();
}

bool WidgetFeedback::cancelled() const
{
    return warten_->abgebrochen();
}

void WidgetFeedback::addMessage(const QString& line)
{
    fehler_->zeileAnhaengen(line);
    ++zeilen_;
}

// While the wait window is up it stays on top, so the box belongs to it and shows above it.
QWidget* WidgetFeedback::dialogEltern() const
{
    if (warten_->isVisible())
        return warten_;
    return parent_.data();
}

void WidgetFeedback::message(const QString& text, MessageKind kind)
{
    // Only errors count for fehlerAufgetreten(); warnings do not.
    if (kind == MessageKind::Error)
        fehlerGemeldet_ = true;
    QMessageBox box(symbol(kind), QApplication::applicationDisplayName(), zeilenumbrueche(text),
                    QMessageBox::Ok, dialogEltern());
    box.exec();
}

bool WidgetFeedback::ask(const QString& question, bool defaultAnswer)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    zeilenumbrueche(question), QMessageBox::NoButton, dialogEltern());
    // Own "&Ja"/"&Nein" buttons, so the labels are German whether or not a Qt catalogue is loaded.
    QPushButton* ja = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* nein = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(defaultAnswer ? ja : nein);
    // Escape or closing the box counts as Nein.
    box.setEscapeButton(nein);
    box.exec();
    // True only when Ja was clicked; any other way out returns false, whatever the default.
    return box.clickedButton() == ja;
}
