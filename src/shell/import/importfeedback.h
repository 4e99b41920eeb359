#pragma once
// The report of an import engine (documents or cash book) in the windowed program: the engine's
// headline goes to the wait window's headline, its count to the window caption and the action
// line, its progress to the wait window (and to a progress bar of the dialog, when given). The
// list headline "Daten-Import:" / "==============" is written by start() when the list is
// cleared, so the engine's own copy is not repeated and zeilen() counts only real lines.
// Unattended (tag 1), messages become lines of the list and questions take their default
// answer, so nothing waits for a user.
//
// Call sequence: ImportFeedback feedback(this, tag == 1); feedback.start(headline);
// engine.ausfuehren(feedback); feedback.finish(); if (feedback.zeilen() > 0) show the list.

#include "shell/main/widgetfeedback.h"

#include <QPointer>

class QProgressBar;
class TFehler;

class ImportFeedback : public Feedback {
public:
    ImportFeedback(QWidget* parent, bool unbeaufsichtigt, QProgressBar* balken = nullptr);

    void start(const QString& ueberschrift);
    void finish() { inner_.finish(); }
    int zeilen() const { return inner_.zeilenSeitStart(); }
    TFehler& fehler() const { return inner_.fehler(); }

    void setCaption(const QString& text) override;
    void setStatus(const QString& text) override;
    void setProgress(qint64 value, qint64 maximum) override;
    bool cancelled() const override { return inner_.cancelled(); }
    void addMessage(const QString& line) override;
    void message(const QString& text, MessageKind kind) override;
    bool ask(const QString& question, bool defaultAnswer) override;

private:
    WidgetFeedback inner_;
    bool unbeaufsichtigt_;
    QPointer<QProgressBar> balken_;
    int kopf_ = 0;
};
