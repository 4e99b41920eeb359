#pragma once
// Typed rows from the merchandise-management database: a column plan says which fields a row
// struct takes, whether a missing field is an error or optional, and for which operation the
// field is needed. Bound once to the table's field list, the plan gives the SELECT list (only the
// fields present, each once) and reads every row by position into the struct.
//
// Call sequence (once per run or statement):
//   ZeilenLeser<BelegZeile> leser(QStringLiteral("Auftrag"), belegPlan());
//   leser.binden(wawi.felder(QStringLiteral("Auftrag")));
//   wawi.typisiert(leser, "SELECT " + leser.spaltenliste() + " FROM Auftrag WHERE ...", werte);
//   leser.pruefen(FuerBuchung);  // in the operation: throws when a needed field is missing
// Values are converted as the import reads fields: numbers through the tolerant conversion
// (null gives 0), switches from numbers or texts, dates from date, date-time or text. A value
// that does not fit its field (a whole number beyond the type, not finite, a date that is no
// date) leaves the row's `lesefehler` (when the row struct has a `QString lesefehler`): the
// operation that uses the row fails with it.

#include "import/feldwerte.h"
#include "store/zahlen.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace fibuimport {

// What a field is needed for; a required field missing from the table fails that operation.
enum Verwendung : unsigned {
    FuerAuswahl = 1,       // selecting and walking the rows (keys); the run cannot go on without it
    FuerEntscheidung = 2,  // the decision table of the document loop
    FuerBuchung = 4,       // posting an invoice or credit note (slots, booking writer)
    FuerZahlung = 8,       // settlement and partial payments
    FuerKasse = 16,        // cash-book entries
};

// Raw values of further fields a run asks for by name (placeholders of the own booking text),
// looked up without regard to case.
struct Zusatzfelder {
    std::shared_ptr<const QStringList> namen;
    QVector<QVariant> werte;

    int index(const QString& name) const
    {
        if (namen)
            for (int i = 0; i < namen->size(); ++i)
                if (namen->at(i).compare(name, Qt::CaseInsensitive) == 0)
                    return i;
        return -1;
    }
    bool hat(const QString& name) const { return index(name) >= 0; }
    QVariant wert(const QString& name) const
    {
        const int i = index(name);
        return i < 0 ? QVariant() : werte.value(i);
    }
};

namespace zeilenwert {
// Each returns false when the value does not fit (the field keeps its default).
inline bool setzen(double& z, const QVariant& v)
{
    z = alsZahl(v);
    return true;
}
inline bool setzen(int& z, const QVariant& v)
{
    const std::optional<int> i = Int32Aus(alsZahl(v));
    if (i)
        z = *i;
    return i.has_value();
}
inline bool setzen(qint64& z, const QVariant& v)
{
    const std::optional<qint64> i = GanzzahlAus(alsZahl(v));
    if (i)
        z = *i;
    return i.has_value();
}
inline bool setzen(bool& z, const QVariant& v)
{
    z = alsSchalter(v);
    return true;
}
inline bool setzen(QString& z, const QVariant& v)
{
    z = v.isNull() ? QString() : v.toString();
    return true;
}
// An empty value is no date; anything else must be one.
inline bool setzen(QDateTime& z, const QVariant& v)
{
    z = alsDatumZeit(v);
    if (z.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return v.toString().trimmed().isEmpty();
    return false;
}
inline bool setzen(QDate& z, const QVariant& v)
{
    QDateTime dt;
    const bool ok = setzen(dt, v);
    z = dt.date();
    return ok;
}
inline bool setzen(QVariant& z, const QVariant& v)
{
    z = v;
    return true;
}
template <typename T>
bool setzen(std::optional<T>& z, const QVariant& v)
{
    T t{};
    const bool ok = setzen(t, v);
    z = std::move(t);
    return ok;
}
// The reason a value did not fit, for the row's lesefehler.
template <typename T>
QString fehlerText(const QString& feld, const QVariant& v)
{
    if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, QDateTime> || std::is_same_v<T, std::optional<QDate>>
                  || std::is_same_v<T, std::optional<QDateTime>>)
        return QStringLiteral("Ungültiges Datum im Feld %1: %2").arg(feld, v.toString());
    else
        return QStringLiteral("Ungültige Zahl im Feld %1: %2").arg(feld, v.toString());
}
}  // namespace zeilenwert

template <typename Zeile>
class Spaltenplan {
public:
    struct Spalte {
        QString name;
        bool pflicht = true;
        unsigned verwendung = 0;
        std::function<bool(Zeile&, const QVariant&)> setzen;
        std::function<QString(const QVariant&)> fehler;  // why a value did not fit
    };

    // A field the operations `verwendung` need: missing from the table, they fail.
    template <typename T>
    Spaltenplan& pflicht(const QString& name, T Zeile::*feld, unsigned verwendung)
    {
        return spalte<T>(name, true, verwendung, [feld](Zeile& z, const QVariant& v) { return zeilenwert::setzen(z.*feld, v); });
    }
    // A field the rules test by name first: std::nullopt when the table lacks it.
    template <typename T>
    Spaltenplan& optional(const QString& name, std::optional<T> Zeile::*feld, unsigned verwendung)
    {
        return spalte<T>(name, false, verwendung, [feld](Zeile& z, const QVariant& v) { return zeilenwert::setzen(z.*feld, v); });
    }
    // A field with its own conversion (derived values, arrays): `setzen(row, value)` returns
    // whether the value fitted (or nothing: it always fits); T names the kind of value for the
    // reason of a value that does not fit.
    template <typename T = QVariant, typename F>
    Spaltenplan& spalte(const QString& name, bool pflicht, unsigned verwendung, F setzen)
    {
        std::function<bool(Zeile&, const QVariant&)> s;
        if constexpr (std::is_void_v<std::invoke_result_t<F&, Zeile&, const QVariant&>>)
            s = [setzen](Zeile& z, const QVariant& v) {
                setzen(z, v);
                return true;
            };
        else
            s = std::move(setzen);
        spalten_.push_back({name, pflicht, verwendung, std::move(s),
                            [name](const QVariant& v) { return zeilenwert::fehlerText<T>(name, v); }});
        return *this;
    }
    const std::vector<Spalte>& spalten() const { return spalten_; }

private:
    std::vector<Spalte> spalten_;
};

template <typename Zeile>
class ZeilenLeser {
public:
    ZeilenLeser() = default;
    ZeilenLeser(QString tabelle, Spaltenplan<Zeile> plan)
        : tabelle_(std::move(tabelle)), plan_(std::move(plan))
    {
    }

    // Raw further fields (only those the table has are read; see zusatzNamen()).
    // `datumsfelder`: the table's date fields (case aside), read as dates whatever the driver
    // delivers (SQLite gives texts), so that they show as dates.
    void setZusatz(const QStringList& namen, Zusatzfelder Zeile::*feld, const QStringList& datumsfelder = {})
    {
        zusatzGewuenscht_ = namen;
        zusatzFeld_ = feld;
        datumsfelder_ = datumsfelder;
    }

    // Finds the plan's fields in the table's field list (case aside): what is selected, in which
    // order, and which required fields are missing.
    void binden(const QSqlRecord& tabellenFelder)
    {
        liste_.clear();
        lesen_.clear();
        fehlend_.clear();
        ohneTabelle_ = tabellenFelder.isEmpty();
        auto position = [&](const QString& name) {
            for (int i = 0; i < liste_.size(); ++i)
                if (liste_[i].compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            const int t = tabellenFelder.indexOf(name);
            if (t < 0)
                return -1;
            liste_ << tabellenFelder.fieldName(t);
            return int(liste_.size() - 1);
        };
        for (std::size_t s = 0; s < plan_.spalten().size(); ++s) {
            const auto& spalte = plan_.spalten()[s];
            const int p = position(spalte.name);
            if (p >= 0)
                lesen_.push_back({p, s});
            else if (spalte.pflicht)
                fehlend_.push_back({spalte.name, spalte.verwendung});
        }
        auto namen = std::make_shared<QStringList>();
        zusatzPositionen_.clear();
        zusatzDatum_.clear();
        for (const QString& n : std::as_const(zusatzGewuenscht_)) {
            const int p = position(n);
            if (p >= 0 && !namen->contains(n, Qt::CaseInsensitive)) {
                *namen << n;
                zusatzPositionen_ << p;
                zusatzDatum_ << datumsfelder_.contains(n, Qt::CaseInsensitive);
            }
        }
        zusatzNamen_ = std::move(namen);
        gebunden_ = true;
    }
    bool gebunden() const { return gebunden_; }

    // The SELECT list: the bound fields present in the table, each once.
    QString spaltenliste() const { return liste_.join(QStringLiteral(", ")); }
    QString tabelle() const { return tabelle_; }
    std::shared_ptr<const QStringList> zusatzNamen() const { return zusatzNamen_; }

    // Required fields of the operations `verwendung` that the table lacks.
    QStringList fehlend(unsigned verwendung) const
    {
        QStringList r;
        for (const auto& f : fehlend_)
            if (f.verwendung & verwendung)
                r << f.name;
        return r;
    }
    // Throws when the operations `verwendung` need a field the table lacks.
    void pruefen(unsigned verwendung) const
    {
        const QStringList f = fehlend(verwendung);
        if (f.isEmpty())
            return;
        if (ohneTabelle_)
            throw std::runtime_error(QStringLiteral("Die Tabelle %1.DB fehlt in der Warenwirtschaft.").arg(tabelle_).toStdString());
        throw std::runtime_error((f.size() == 1 ? QStringLiteral("Der Tabelle %1.DB fehlt das Feld %2")
                                                : QStringLiteral("Der Tabelle %1.DB fehlen die Felder %2"))
                                     .arg(tabelle_, f.join(QStringLiteral(", ")))
                                     .toStdString());
    }

    // One row of a statement that selected spaltenliste(), by position.
    template <typename Quelle>
    Zeile lesen(const Quelle& q) const
    {
        Zeile z{};
        const auto& spalten = plan_.spalten();
        for (const Lesen& l : lesen_) {
            const auto& spalte = spalten[l.spalte];
            const QVariant v = q.value(l.position);
            if (!spalte.setzen(z, v)) {
                if constexpr (requires { z.lesefehler; }) {
                    if (z.lesefehler.isEmpty())
                        z.lesefehler = spalte.fehler(v);
                }
            }
        }
        if (zusatzFeld_) {
            Zusatzfelder& zusatz = z.*zusatzFeld_;
            zusatz.namen = zusatzNamen_;
            zusatz.werte.reserve(zusatzPositionen_.size());
            for (int i = 0; i < zusatzPositionen_.size(); ++i) {
                const QVariant v = q.value(zusatzPositionen_[i]);
                const QDateTime d = zusatzDatum_[i] ? alsDatumZeit(v) : QDateTime();
                zusatz.werte << (d.isValid() ? QVariant(d) : v);
            }
        }
        return z;
    }

    // A single record of any layout (tests, rows read by other means): fields found by name.
    Zeile ausSatz(const QSqlRecord& satz) const
    {
        ZeilenLeser<Zeile> einmal(*this);
        einmal.binden(satz);
        QSqlRecord geordnet;
        for (const QString& n : std::as_const(einmal.liste_))
            geordnet.append(satz.field(n));
        return einmal.lesen(geordnet);
    }

private:
    struct Lesen {
        int position;
        std::size_t spalte;
    };
    struct Fehlend {
        QString name;
        unsigned verwendung;
    };

    QString tabelle_;
    Spaltenplan<Zeile> plan_;
    QStringList liste_;
    std::vector<Lesen> lesen_;
    std::vector<Fehlend> fehlend_;
    QStringList zusatzGewuenscht_;
    Zusatzfelder Zeile::*zusatzFeld_ = nullptr;
    std::shared_ptr<const QStringList> zusatzNamen_;
    QVector<int> zusatzPositionen_;
    QStringList datumsfelder_;
    QVector<bool> zusatzDatum_;
    bool gebunden_ = false;
    bool ohneTabelle_ = false;  // the database has no such table (or it has no fields)
};

}  // namespace fibuimport
