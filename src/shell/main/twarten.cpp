/*
 * Runs the wait window: a stay-on-top, application-modal dialog with a bold headline, an action
 * line, a 0..100 progress bar, a text animation and a cancel button. Long runs poll abgebrochen();
 * the button and closing the window set that flag, and every show clears it again and resets the
 * progress. animationZeigen draws a first frame and starts a 150 ms timer, and each tick of
 * animationWeiter moves the sheet one place along its track until animationVerbergen stops the
 * timer.
 */
#include "shell/main/twarten.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TWarten::TWarten(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ueberschrift_(new QLabel(this)),
      aktion_(new QLabel(this)),
      fortschritt_(new QProgressBar(this)),
      animation_(new QLabel(this)),
      animationTakt_(new QTimer(this)),
      abbrechenKnopf_(new QPushButton(QStringLiteral("&Abbrechen"), this))
{
    setWindowTitle(QStringLiteral("bitte warten ...."));
    setObjectName(QStringLiteral("Warten"));
    // Above every modal run dialog: "&Abbrechen" must be reachable while the dialog that started
    // the run is open, and that dialog must not take a second OK while its run goes on.
    setWindowModality(Qt::ApplicationModal);
    QFont fett = ueberschrift_->font();
    fett.setBold(true);
    ueberschrift_->setFont(fett);
    fortschritt_->setRange(0, 100);
    animation_->setAlignment(Qt::AlignCenter);
    animation_->setMinimumWidth(240);
    // Hidden until animationZeigen, so a run without animation shows no empty line.
    animation_->hide();
    animationTakt_->setInterval(150);
    connect(animationTakt_, &QTimer::timeout, this, &TWarten::animationWeiter);
    connect(abbrechenKnopf_, &QPushButton::clicked, this, &TWarten::abbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ueberschrift_);
    layout->addWidget(animation_);
    layout->addWidget(aktion_);
    layout->addWidget(fortschritt_);
    layout->addWidget(abbrechenKnopf_, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void TWarten::setUeberschrift(const QString& text) { ueberschrift_->setText(text); }
QString TWarten::ueberschrift() const { return ueberschrift_->text(); }
void TWarten::setAktion(const QString& text) { aktion_->setText(text); }
QString TWarten::aktion() const { return aktion_->text(); }
// Out-of-range values are clamped rather than rejected, e.g. 130 shows 100 and -5 shows 0.
void TWarten::setFortschritt(int prozent) { fortschritt_->setValue(qBound(0, prozent, 100)); }
int TWarten::fortschritt() const { return fortschritt_->value(); }
void TWarten::setAbbrechenSichtbar(bool sichtbar) { abbrechenKnopf_->setVisible(sichtbar); }
// isHidden rather than isVisible: this stays true after animationZeigen even while the wait window
// itself is hidden.
bool TWarten::animationSichtbar() const { return !animation_->isHidden(); }

void TWarten::animationZeigen(Animation art)
{
    animationArt_ = art;
    animationSchritt_ = 0;
    // Draws the first frame at once, so the label never shows the previous kind's text until the
    // first tick.
    animationWeiter();
    animation_->show();
    animationTakt_->start();
}

void TWarten::animationVerbergen()
{
    animationTakt_->stop();
    animation_->hide();
}

// A sheet travelling from folder to folder, or from the folder into the bin.
void TWarten::animationWeiter()
{
    constexpr int breite = 12;
    // The step counter keeps growing, and the modulo wraps it onto the 12 places, e.g. step 13
    // puts the sheet at place 1.
    const int stelle = animationSchritt_++ % breite;
    QString bahn(breite, QLatin1Char(' '));
    bahn[stelle] = QChar(0x25A1);  // the sheet
    const QString ziel = animationArt_ == Animation::Kopieren ? QStringLiteral("[Ordner]")
                                                              : QStringLiteral("[Papierkorb]");
    animation_->setText(QStringLiteral("[Ordner] ") + bahn + QLatin1Char(' ') + ziel);
}

void TWarten::showEvent(QShowEvent* event)
{
    // Cleared on every show, so a cancel from the previous run or the close of the previous use
    // does not stop the next run.
    abgebrochen_ = false;
    setFortschritt(0);
    // Centres the window on the primary screen's free area; without a primary screen the position
    // is left as it is.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        move(bildschirm->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TWarten::closeEvent(QCloseEvent* event)
{
    // Closing counts as a cancel, so a run that polls abgebrochen() also stops when the window is
    // closed with its close button; the flag then stays set until the next show.
    animationVerbergen();
    abbrechen();
    QWidget::closeEvent(event);
}
