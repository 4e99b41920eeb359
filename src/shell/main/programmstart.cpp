#include "shell/main/programmstart.h"

#include "export/exportfileset.h"
#include "import/rueckschreibung.h"
#include "import/wawileser.h"
#include "shell/main/areaentries.h"
#include "store/einstellungen.h"
#include "store/feedback.h"
#include "store/lokaledatenbank.h"
#include "store/strukturcheck.h"

Programmstart::Schritte Programmstart::Schritte::standard()
{
    return {&shell::startWaWi, &shell::unattendedImport, &shell::unattendedExport, &shell::unattendedCashBookImport,
            &shell::unattendedIncomingImport};
}

Programmstart::Programmstart(const Kommandozeile& kommandozeile, Feedback& feedback,
                             Schritte schritte)
    : kommandozeile_(kommandozeile), feedback_(feedback), schritte_(std::move(schritte))
{
    PfadeSetzen();
    einstellungen().RegistryKonfiguration = kommandozeile_.konfiguration();
}

Programmstart::~Programmstart()
{
    beenden();
}

bool Programmstart::fehlschlag(const QString& meldung)
{
    fehlerfrei_ = false;
    if (!meldung.isEmpty())
        feedback_.message(meldung, MessageKind::Error);
    return false;
}

bool Programmstart::lokalStarten()
{
    StrukturCheck check(&feedback_);
    const bool konvertiert = check.Check_Version();
    if (check.EndeAngefordert())
        return fehlschlag({});  // the check gave its own message
    if (!konvertiert)
        fehlerfrei_ = false;  // a table kept its old structure; the start goes on

    EinstellungenLaden(&feedback_);
    einstellungenGeladen_ = true;

    QString fehler;
    if (!LokaleDatenbankOeffnen(&fehler)) {
        return fehlschlag(QStringLiteral("Die lokale Datenbank konnte nicht geöffnet werden!\r")
                          + LokaleDatenbankDatei() + QLatin1Char('\r') + fehler);
    }
    // Export files whose bookings were marked before the program ended are put in place now.
    for (const QString& zeile : ExportFileSet::abschliessen(LokaleDatenbank()))
        feedback_.addMessage(zeile);
    return true;
}

bool Programmstart::warenwirtschaftStarten(TQemConnection& verbindung)
{
    if (!schritte_.warenwirtschaft(verbindung, feedback_))
        return fehlschlag({});
    rueckschreibungenAbschliessen(verbindung);
    return true;
}

// Postings that an interrupted run committed to the journal get their marks in the merchandise
// database before anything else reads the documents. What cannot be completed now stays pending;
// the import posts nothing until it is done.
void Programmstart::rueckschreibungenAbschliessen(TQemConnection& verbindung)
{
    fibuimport::WaWiLeser leser(verbindung);
    fibuimport::RueckschreibProtokoll protokoll(LokaleDatenbank(), leser);
    QStringList meldungen;
    if (!protokoll.abgleichen(&meldungen))
        fehlerfrei_ = false;
    for (const QString& m : std::as_const(meldungen))
        feedback_.addMessage(m);
}

bool Programmstart::unbeaufsichtigtAusfuehren(TQemConnection& verbindung)
{
    bool erfolg = true;
    if (kommandozeile_.lauf() == Kommandozeile::Lauf::Unbekannt) {
        return fehlschlag(QStringLiteral("Unbekannte Option: ") + kommandozeile_.option()
                          + QStringLiteral("\rMöglich sind -IN, -EIN, -AUS, -INAUS und -KASSE."));
    }
    // The export runs also after a failed import: it writes what the journal already holds.
    if (kommandozeile_.mitImport() && !schritte_.import(verbindung, feedback_))
        erfolg = fehlschlag({});
    if (kommandozeile_.mitExport() && !schritte_.ausgabe(verbindung, feedback_))
        erfolg = fehlschlag({});
    if (kommandozeile_.mitKassenbuch() && !schritte_.kassenbuch(verbindung, feedback_))
        erfolg = fehlschlag({});
    if (kommandozeile_.mitEingang() && !(schritte_.eingang && schritte_.eingang(verbindung, feedback_)))
        erfolg = fehlschlag({});
    return erfolg;
}

bool Programmstart::beenden()
{
    if (beendet_)
        return true;
    beendet_ = true;
    bool erfolg = true;
    if (einstellungenGeladen_ && !EinstellungenSpeichern())
        erfolg = fehlschlag(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\r")
                            + einstellungen().ProgrammPfad + QStringLiteral("QemDatev.ini"));
    LokaleDatenbankSchliessen();
    return erfolg;
}
