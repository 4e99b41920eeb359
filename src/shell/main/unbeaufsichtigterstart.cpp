/*
 * Runs the unattended start as a fixed sequence on one connection and turns the outcome into a
 * closing console message and the exit status.
 */
#include "shell/main/unbeaufsichtigterstart.h"

#include "dataaccess/tqemconnection.h"
#include "shell/main/konsolenfeedback.h"

int unbeaufsichtigtStarten(const Kommandozeile& kommandozeile, KonsolenFeedback& feedback,
                           Programmstart::Schritte schritte)
{
    Programmstart start(kommandozeile, feedback, std::move(schritte));
    TQemConnection QemTorvikConn;
    // Short-circuit: the merchandise-management start runs only after a good local start, and the
    // run itself only when both succeeded.
    if (start.lokalStarten() && start.warenwirtschaftStarten(QemTorvikConn))
        start.unbeaufsichtigtAusfuehren(QemTorvikConn);
    // Runs whether or not the earlier steps failed, so the settings are written in every case.
    start.beenden();
    QemTorvikConn.Close();

    // Both must hold: the start steps report no failure and no error message went to the feedback.
    const bool erfolg = start.fehlerfrei() && !feedback.fehlerAufgetreten();
    feedback.message(erfolg ? QStringLiteral("Der unbeaufsichtigte Lauf ist beendet.")
                            : QStringLiteral("Der unbeaufsichtigte Lauf ist mit Fehlern beendet."),
                     erfolg ? MessageKind::Information : MessageKind::Warning);
    return erfolg ? 0 : 1;
}
