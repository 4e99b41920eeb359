/*
 * Derives a check kind and a declared text length for each column of a table from the column's SQL
 * type, and uses them to check a cell's text. The constructor reads the table definition once and
 * fills the upper-cased field map through setzen. art, laenge and pruefen look fields up without
 * regard to case. An unknown field gets the default entry, kind Sonstig with length 0, which
 * pruefen lets through.
 */
#include "shell/journal/buchungseingabe.h"

#include "store/tabellendefinition.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// The first matching word wins. BOOLEAN is Wahrheitswert, DATETIME is Datum before any INT test
// runs, and BIGINT is Ganzzahl. A type that matches none of the words, such as an empty one,
// becomes Datum only when the field name contains "Datum".
BuchungsEingabe::Art artVon(const QString& typ, const QString& feld)
{
    const QString t = typ.toUpper();
    if (t.startsWith(QLatin1String("BOOL")))
        return BuchungsEingabe::Art::Wahrheitswert;
    if (t.contains(QLatin1String("DATE")))
        return BuchungsEingabe::Art::Datum;
    if (t.contains(QLatin1String("INT")))
        return BuchungsEingabe::Art::Ganzzahl;
    if (t.contains(QLatin1String("DOUBLE")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOAT"))
        || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")))
        return BuchungsEingabe::Art::Betrag;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")))
        return BuchungsEingabe::Art::Text;
    return feld.contains(QLatin1String("Datum"), Qt::CaseInsensitive) ? BuchungsEingabe::Art::Datum
                                                                        : BuchungsEingabe::Art::Sonstig;
}

// Only a single number in parentheses counts. VARCHAR(40) gives 40, NUMERIC(10,2) gives 0 because
// of the comma, and TEXT gives 0, which means no limit.
int laengeVon(const QString& typ)
{
    static const QRegularExpression groesse(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = groesse.match(typ);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

BuchungsEingabe::BuchungsEingabe(const QSqlDatabase& db, const QString& tabelle)
{
    const auto definition = DefinitionLesen(db, tabelle);
    // Without a definition the map stays empty, so no field is checked.
    if (!definition)
        return;
    for (const FeldDefinition& f : definition->felder)
        setzen(f.name, artVon(f.typ, f.name), laengeVon(f.typ));
}

void BuchungsEingabe::setzen(const QString& feld, Art art, int laenge)
{
    felder_.insert(feld.toUpper(), Feld{art, laenge});
}

BuchungsEingabe::Art BuchungsEingabe::art(const QString& feld) const
{
    return felder_.value(feld.toUpper()).art;
}

int BuchungsEingabe::laenge(const QString& feld) const
{
    return felder_.value(feld.toUpper()).laenge;
}

QString BuchungsEingabe::pruefen(const QString& feld, const QString& titel, const QString& text) const
{
    // The number, amount and date checks work on the trimmed text, and empty input passes them so
    // a cell can be cleared. The text length check below counts the untrimmed input instead.
    const QString t = text.trimmed();
    const QString name = titel.isEmpty() ? feld : titel;
    switch (art(feld)) {
    case Art::Ganzzahl: {
        if (t.isEmpty())
            return {};
        static const QRegularExpression ziffern(QStringLiteral("^-?\\d+$"));
        if (!ziffern.match(t).hasMatch())
            return QStringLiteral("Im Feld \"%1\" sind nur Ziffern erlaubt: \"%2\" wurde nicht übernommen.")
                .arg(name, text);
        bool ok = false;
        const qlonglong wert = t.toLongLong(&ok);
        // The pattern allows any number of digits, so the range is checked on the 64-bit value.
        // "2147483648" is refused, and digits beyond the 64-bit range make toLongLong fail, which
        // gives the same message.
        if (!ok || wert > 2147483647LL || wert < -2147483648LL)
            return QStringLiteral("Die Zahl im Feld \"%1\" ist zu groß (höchstens 2147483647).").arg(name);
        return {};
    }
    case Art::Betrag: {
        if (t.isEmpty())
            return {};
        // German notation: thousands dots only in full groups of three, then an optional comma
        // with one or two places. "1.234,50" and "1234,5" pass; "1.23" and "12,345" do not.
        static const QRegularExpression betrag(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d{1,2})?$"));
        if (!betrag.match(t).hasMatch())
            return QStringLiteral("Im Feld \"%1\" ist \"%2\" kein gültiger Betrag. Erlaubt sind Ziffern mit "
                                  "Dezimalkomma und höchstens zwei Nachkommastellen, z. B. 1.234,50.")
                .arg(name, text);
        return {};
    }
    case Art::Datum:
        if (t.isEmpty() || QDate::fromString(t, QStringLiteral("dd.MM.yyyy")).isValid())
            return {};
        return QStringLiteral("Im Feld \"%1\" ist \"%2\" kein gültiges Datum (TT.MM.JJJJ).").arg(name, text);
    case Art::Text: {
        const int erlaubt = laenge(feld);
        // A length of 0 means no declared limit, so any text passes.
        if (erlaubt > 0 && text.size() > erlaubt)
            return QStringLiteral("Im Feld \"%1\" sind höchstens %2 Zeichen erlaubt (eingegeben: %3).")
                .arg(name)
                .arg(erlaubt)
                .arg(text.size());
        return {};
    }
    case Art::Wahrheitswert:
    case Art::Sonstig:
        break;
    }
    return {};
}
