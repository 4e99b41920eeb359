/*
 * Implements ImportFeedback by forwarding to a WidgetFeedback, with three deviations. A status
 * text goes to both caption and status line. Progress is also shown in percent on the optional
 * bar. The list headline lines are dropped from the engine's output.
 */
#include "shell/import/importfeedback.h"

#include "shell/main/twarten.h"

#include <QProgressBar>

namespace {
const QString kListenKopf = QStringLiteral("Daten-Import:");
const QString kListenStrich = QStringLiteral("==============");
}  // namespace

ImportFeedback::ImportFeedback(QWidget* parent, bool unbeaufsichtigt, QProgressBar* balken)
    : inner_(parent), unbeaufsichtigt_(unbeaufsichtigt), balken_(balken)
{
}

void ImportFeedback::start(const QString& ueberschrift)
{
    inner_.start(ueberschrift, kListenKopf);
}

void ImportFeedback::setCaption(const QString& text)
{
    inner_.warten().setUeberschrift(text);
}

void ImportFeedback::setStatus(const QString& text)
{
    inner_.setCaption(text);
    inner_.setStatus(text);
}

void ImportFeedback::setProgress(qint64 value, qint64 maximum)
{
    inner_.setProgress(value, maximum);
    if (balken_ && maximum > 0) {
        balken_->setMaximum(100);
        // Percent is computed in qint64 before the cast. For example, value 50 of maximum 200
        // gives 25. A maximum of 0 leaves the bar untouched.
        balken_->setValue(static_cast<int>(value * 100 / maximum));
    }
}

void ImportFeedback::addMessage(const QString& line)
{
    // kopf_ tracks the dropped headline: at 0 it expects "Daten-Import:", at 1 the rule. Any other
    // line sets it to 2, after which even a matching line is kept.
    if (kopf_ < 2 && line == (kopf_ == 0 ? kListenKopf : kListenStrich)) {
        ++kopf_;
        return;
    }
    kopf_ = 2;
    inner_.addMessage(line);
}

void ImportFeedback::message(const QString& text, MessageKind kind)
{
    if (unbeaufsichtigt_)
        addMessage(text);
    else
        inner_.message(text, kind);
}

bool ImportFeedback::ask(const QString& question, bool defaultAnswer)
{
    return unbeaufsichtigt_ ? defaultAnswer : inner_.ask(question, defaultAnswer);
}
