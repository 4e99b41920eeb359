/*
 * Builds the message list as a separate window around a read-only plain-text list, and prints that
 * list. neuerLauf clears the text and writes a headline, and zeileAnhaengen adds lines. zeilen
 * reads the lines back by splitting the text at newlines. drucken lays druckzeilen out one below
 * the other and starts a new page when the next line would pass the printable height. The
 * constructor wires the print action and the close button.
 */
#include "shell/main/tfehler.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

TFehler::TFehler(QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      error_(new QPlainTextEdit(this)),
      drucken_(new QAction(QStringLiteral("Drucken"), this))
{
    setWindowTitle(QStringLiteral("Hinweisfenster"));
    setObjectName(QStringLiteral("Fehler"));
    error_->setObjectName(QStringLiteral("Error"));
    error_->setReadOnly(true);
    // Long messages (a connection error with its driver text) wrap, so nothing hides to the right.
    error_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    error_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    error_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    error_->setPlainText(QStringLiteral("Fehlerliste:"));

    drucken_->setToolTip(QStringLiteral("Ausdruck des Fehlerberichts"));
    drucken_->setStatusTip(drucken_->toolTip());
    connect(drucken_, &QAction::triggered, this, &TFehler::druckenMitDialog);
    auto* werkzeuge = new QToolBar(this);
    werkzeuge->addAction(drucken_);

    auto* gruppe = new QGroupBox(QStringLiteral("Liste der aufgetretenen Fehler"), this);
    auto* gruppenLayout = new QVBoxLayout(gruppe);
    gruppenLayout->addWidget(error_);

    auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    connect(schliessen, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(werkzeuge);
    layout->addWidget(gruppe, 1);
    layout->addWidget(schliessen, 0, Qt::AlignRight);
    resize(560, 400);
}

void TFehler::showEvent(QShowEvent* event)
{
    // Centres on the primary screen's free area at every show; without a primary screen the
    // position stays as it was.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        move(bildschirm->availableGeometry().center() - rect().center());
    // The list opens at its headline and first lines, not at wherever appending left it.
    error_->moveCursor(QTextCursor::Start);
    error_->ensureCursorVisible();
    QWidget::showEvent(event);
}

void TFehler::neuerLauf(const QString& ueberschrift)
{
    error_->clear();
    zeileAnhaengen(ueberschrift);
    zeileAnhaengen(QStringLiteral("=============="));
}

void TFehler::zeileAnhaengen(const QString& zeile)
{
    error_->appendPlainText(zeile);
}

QStringList TFehler::zeilen() const
{
    // Lines the view wraps on screen stay one entry here, because only real newlines split them.
    return error_->toPlainText().split(QLatin1Char('\n'));
}

QStringList TFehler::druckzeilen() const
{
    QStringList ergebnis;
    for (const QString& zeile : zeilen())
        ergebnis << QStringLiteral("     ") + zeile;
    return ergebnis;
}

void TFehler::drucken(QPrinter& drucker) const
{
    QPainter maler;
    // When the painter cannot start on the printer, nothing is printed and no error is reported.
    if (!maler.begin(&drucker))
        return;
    maler.setFont(error_->font());
    const QFontMetrics masse(maler.font(), &drucker);
    // The page height in device pixels at the printer's resolution, the same units as the font
    // metrics made for that printer.
    const int seitenhoehe = drucker.pageLayout().paintRectPixels(drucker.resolution()).height();
    // y is the baseline: the first line sits one ascent below the top, and each line moves it down
    // by the line spacing. A line whose descent would pass the page height opens a new page at the
    // top.
    int y = masse.ascent();
    for (const QString& zeile : druckzeilen()) {
        if (y + masse.descent() > seitenhoehe) {
            drucker.newPage();
            y = masse.ascent();
        }
        maler.drawText(0, y, zeile);
        y += masse.lineSpacing();
    }
    maler.end();
}

void TFehler::druckenMitDialog()
{
    QPrinter drucker;
    QPrintDialog dialog(&drucker, this);
    if (dialog.exec() == QDialog::Accepted)
        drucken(drucker);
}
