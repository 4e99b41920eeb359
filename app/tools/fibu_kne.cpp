// fibu-kne: the DATEV export in the fixed-record format KNE without a window, for the demo and
// for support. It starts like "fibu -AUS" (settings, local journal and merchandise-management
// connection of the program directory, QEM_PROGRAM_DIR) but writes every booking of the export
// dialog's period, also those exported before, with the personal accounts and their labels,
// into DIR (EV01, ED00001, ED00002). The stored export settings stay as they were.
//   fibu-kne --ziel DIR
// (The directory follows an option: a first parameter without "-" would name a registry
// configuration, as for the program.)
#include "export/exportlauf.h"
#include "shell/main/kommandozeile.h"
#include "shell/main/konsolenfeedback.h"
#include "shell/main/unbeaufsichtigterstart.h"
#include "store/lokaledatenbank.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fibu-kne"));
    const QStringList argumente = QCoreApplication::arguments().mid(1);
    if (argumente.size() != 2 || argumente.first() != QLatin1String("--ziel")) {
        QTextStream(stderr) << "Aufruf: fibu-kne --ziel VERZEICHNIS\n";
        return 2;
    }
    const QString ziel = QDir(argumente.at(1)).absolutePath();
    Programmstart::Schritte schritte = Programmstart::Schritte::standard();
    schritte.ausgabe = [ziel](TQemConnection& verbindung, Feedback& feedback) {
        ExportEinstellungen werte = ExportEinstellungen::laden();
        werte.verzeichnis = ziel;
        werte.nurNeue = false;
        werte.mitKonten = true;
        ExportOptionen optionen = werte.inOptionen();
        optionen.obe = false;
        optionen.kne = true;
        optionen.unbeaufsichtigt = true;
        ExportLauf lauf(verbindung, LokaleDatenbank(), feedback);
        return lauf.DateV_KNE_Export(optionen);
    };
    KonsolenFeedback feedback;
    return unbeaufsichtigtStarten(Kommandozeile::auswerten({QStringLiteral("-AUS")}), feedback, schritte);
}
