#include "shell/main/kommandozeile.h"

namespace {

bool istOption(const QString& parameter)
{
    return parameter.trimmed().startsWith(QLatin1Char('-'));
}

}  // namespace

Kommandozeile Kommandozeile::auswerten(const QStringList& parameter)
{
    Kommandozeile ergebnis;
    if (parameter.isEmpty())
        return ergebnis;
    // The option is the first parameter, or the second when the first names the configuration.
    // An empty first parameter (a scheduled task whose configuration variable is empty) is an
    // empty configuration name, not an option.
    const bool ersterIstKonfiguration = !istOption(parameter.first());
    if (ersterIstKonfiguration)
        ergebnis.konfiguration_ = parameter.first();
    if (parameter.size() == 1 && ersterIstKonfiguration)
        return ergebnis;

    ergebnis.option_ = ersterIstKonfiguration ? parameter.at(1) : parameter.at(0);
    const QString option = ergebnis.option_.trimmed().toUpper();
    if (option == QLatin1String("-IN"))
        ergebnis.lauf_ = Lauf::Import;
    else if (option == QLatin1String("-AUS"))
        ergebnis.lauf_ = Lauf::Export;
    else if (option == QLatin1String("-INAUS"))
        ergebnis.lauf_ = Lauf::ImportExport;
    else if (option == QLatin1String("-KASSE"))
        ergebnis.lauf_ = Lauf::Kassenbuch;
    else if (option == QLatin1String("-EIN"))
        ergebnis.lauf_ = Lauf::Eingang;
    else
        ergebnis.lauf_ = Lauf::Unbekannt;
    return ergebnis;
}
