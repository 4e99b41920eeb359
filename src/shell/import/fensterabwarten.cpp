/*
 * Implements the wait with a nested QEventLoop. A small event filter quits the loop on the
 * window's Hide event, and the destroyed signal quits it if the window goes away. The window's
 * modality is switched for the wait and restored afterwards.
 */
#include "shell/import/fensterabwarten.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

class VerbergenBeobachter : public QObject {
public:
    explicit VerbergenBeobachter(QEventLoop& schleife) : schleife_(schleife) {}

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override
    {
        // The filter only watches: it ends the loop and passes every event on unchanged.
        if (event->type() == QEvent::Hide)
            schleife_.quit();
        return QObject::eventFilter(objekt, event);
    }

private:
    QEventLoop& schleife_;
};

}  // namespace

void FensterAbwarten(QWidget* fenster)
{
    if (!fenster || !fenster->isVisible())
        return;
    // The run waits for this window: it must take input even while a modal dialog is open.
    const Qt::WindowModality vorher = fenster->windowModality();
    if (vorher != Qt::ApplicationModal) {
        // A modality change takes effect only when the window is shown again, hence hide, set,
        // show. The filter is installed only after this, so this hide does not end the wait.
        fenster->hide();
        fenster->setWindowModality(Qt::ApplicationModal);
        fenster->show();
    }
    QEventLoop schleife;
    VerbergenBeobachter beobachter(schleife);
    QPointer<QWidget> wache(fenster);
    fenster->installEventFilter(&beobachter);
    QObject::connect(fenster, &QObject::destroyed, &schleife, &QEventLoop::quit);
    schleife.exec();
    // If the window was destroyed inside the loop, the QPointer is null and nothing is touched.
    if (wache) {
        wache->removeEventFilter(&beobachter);
        wache->setWindowModality(vorher);
    }
}
