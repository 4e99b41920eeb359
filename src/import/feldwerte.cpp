/*
 * Turns fields of QSqlRecords and raw QVariants into numbers, switches, texts and dates. Every
 * field accessor goes through feld, which gives a null QVariant for a field the row lacks, so a
 * missing field reads exactly like a null one. Dates are brought into one form, QDateTimes marked
 * UTC with the stored wall-clock values, whether the server delivered a date, a date-time or text.
 * alsAnzeigeText builds on alsDatumZeit to show template values.
 */
#include "import/feldwerte.h"

#include "store/hilfsfunktionen.h"

#include <QLocale>

namespace fibuimport {

bool hatFeld(const QSqlRecord& row, const QString& name)
{
    return row.indexOf(name) >= 0;
}

QVariant feld(const QSqlRecord& row, const QString& name)
{
    const int i = row.indexOf(name);
    // A name the record does not have gives a null QVariant, which every converter below reads as
    // empty.
    return i < 0 ? QVariant() : row.value(i);
}

double alsZahl(const QVariant& value)
{
    if (value.isNull())
        return 0.0;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Texts, including byte arrays read as text, go through TextZuZahl rather than QVariant's
        // strict conversion.
        return TextZuZahl(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    default:
        // Numbers of every width end here, and so does any other type QVariant can convert.
        return value.toDouble();
    }
}

double feldZahl(const QSqlRecord& row, const QString& name)
{
    return alsZahl(feld(row, name));
}

int feldGanz(const QSqlRecord& row, const QString& name)
{
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(alsZahl(feld(row, name)));
}

QString feldText(const QSqlRecord& row, const QString& name)
{
    const QVariant v = feld(row, name);
    // Null gives a null QString, so callers can test isNull as well as isEmpty.
    return v.isNull() ? QString() : v.toString();
}

bool alsSchalter(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        // After trimming and upper-casing, " f " and "n" are false, while "yes", "2" and "J" are
        // true.
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("FALSE")
                 || t == QLatin1String("F") || t == QLatin1String("N"));
    }
    // Numbers and Booleans decide by their numeric value, which QVariant gives Booleans as 1 or 0.
    return v.toDouble() != 0.0;
}

bool feldSchalter(const QSqlRecord& row, const QString& name)
{
    return alsSchalter(feld(row, name));
}

namespace {

// Stored dates and times carry no zone. They are kept as UTC values, so that reading and
// comparing them never asks the system for its time zone (which costs a file lookup each time).
QDateTime naiv(const QDate& d, const QTime& t = QTime(0, 0))
{
    // An invalid time becomes midnight and an invalid date gives a null QDateTime.
    return d.isValid() ? QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC) : QDateTime();
}

}  // namespace

QDateTime alsDatumZeit(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Date and time are taken as the value shows them and re-marked as UTC, so any zone the
        // value carried is dropped.
        return naiv(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return naiv(value.toDate());
    default:
        break;
    }
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return {};
    // A ten-character text is tried as a plain ISO date first.
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            return naiv(d);
    }
    // ISO date-time with milliseconds is tried first, then the SQL form with a blank, made ISO by
    // turning the blank into 'T'.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    if (dt.isValid())
        return naiv(dt.date(), dt.time());
    // As a last resort only the first ten characters count, as an ISO or dd.MM.yyyy date. If
    // neither parses, the result is null.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    return naiv(d);
}

QDateTime feldDatumZeit(const QSqlRecord& row, const QString& name)
{
    return alsDatumZeit(feld(row, name));
}

QDate feldDatum(const QSqlRecord& row, const QString& name)
{
    return feldDatumZeit(row, name).date();
}

QString alsAnzeigeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = alsDatumZeit(value);
        // A value at exactly midnight is shown as a date alone, so pure date fields never show
        // 00:00:00.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits with a decimal comma: 1234.5 shows as "1234,5".
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

}  // namespace fibuimport
