/*
 * Lookup helpers of the run's master data: key texts that match regardless of number type, and
 * hash lookups that return a pointer into the hash or null when the key is absent.
 */
#include "import/stammdaten.h"

#include <cmath>

namespace fibuimport {

QString schluessel(const QVariant& wert)
{
    if (wert.isNull())
        return {};
    switch (wert.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(wert.toLongLong());
    default:
        break;
    }
    bool ok = false;
    const double d = wert.toString().trimmed().toDouble(&ok);
    // Whole numbers below 9e15 in magnitude lose their fraction, so 12.0 and "12" both give "12";
    // any other text is kept trimmed.
    if (ok && std::floor(d) == d && std::abs(d) < 9.0e15)
        return QString::number(static_cast<qint64>(d));
    return wert.toString().trimmed();
}

const ArtikelZeile* Stammdaten::artikelVon(const QString& id) const
{
    auto it = artikel.constFind(id);
    return it == artikel.constEnd() ? nullptr : &it.value();
}

const WarengruppenZeile* Stammdaten::warengruppeVon(const QString& nr) const
{
    auto it = warengruppen.constFind(nr);
    return it == warengruppen.constEnd() ? nullptr : &it.value();
}

QString Stammdaten::uebersetzungsSchluessel(int konto, const QString& land)
{
    return QString::number(konto) + QLatin1Char('|') + land;
}

namespace {
QString landSchluessel(const QString& name)
{
    // Trimmed and case folded, so " Deutschland" and "deutschland" share one key.
    return name.trimmed().toCaseFolded();
}
}  // namespace

void Stammdaten::landEintragen(const QString& landName, bool aktiv)
{
    const QString k = landSchluessel(landName);
    // A later row with the same key is ignored, keeping the first row's name spelling and flag.
    if (!laender.contains(k))
        laender.insert(k, Land{landName, aktiv});
}

const Stammdaten::Land* Stammdaten::landVon(const QString& name) const
{
    auto it = laender.constFind(landSchluessel(name));
    return it == laender.constEnd() ? nullptr : &it.value();
}

int Stammdaten::uebersetzt(int konto, const QString& land) const
{
    // An account without a translation row gives 0.
    return uebersetzung.value(uebersetzungsSchluessel(konto, land), 0);
}

}  // namespace fibuimport
