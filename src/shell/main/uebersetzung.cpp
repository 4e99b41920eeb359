/*
 * Switches Qt's own texts to German: it makes German (Germany) the default locale, then installs
 * the qtbase catalogue from the first folder that holds it.
 */
#include "shell/main/uebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

bool deutscheUebersetzungLaden(QCoreApplication& app)
{
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QLocale::setDefault(deutsch);
    auto* qt = new QTranslator(&app);
    // Qt's translations folder is tried first, then "translations" beside the program.
    for (const QString& ordner : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
        if (qt->load(deutsch, QStringLiteral("qtbase"), QStringLiteral("_"), ordner)) {
            app.installTranslator(qt);
            return true;
        }
    }
    qWarning() << "Qt-Übersetzung qtbase_de nicht gefunden; Qt-Dialoge erscheinen englisch.";
    // Nothing installed it, so the translator is removed again instead of staying on the
    // application unused.
    delete qt;
    return false;
}
