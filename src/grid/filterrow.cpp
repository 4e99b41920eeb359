/*
 * Turns the typed texts of the filter row into conditions and keeps those texts in the filter
 * file. condition() splits an optional leading operator off the typed text and reads the rest by
 * the column's kind: German numbers, d.M.yyyy dates, German or English truth words, or a text
 * pattern. The result is SQL with ? placeholders, the bound values in the same order, and the same
 * test as a filter text. A text that does not fit its kind yields only an error message. combine()
 * joins the non-empty conditions with AND, keeping placeholders and values aligned, and
 * read()/write() move the texts through a JSON object stored under the key "Filter".
 */
#include "grid/filterrow.h"

#include "grid/viewfile.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

// The operator part is empty when none was typed; value is the rest of the text with surrounding
// blanks removed.
struct Split {
    QString op;
    QString value;
};

Split splitOperator(const QString& typed)
{
    // Both groups are optional, so every input matches. The two-character operators come first
    // among the alternatives, so "<=" is not read as "<". For example "  >= 10 " gives op ">=" and
    // value "10", and "abc" gives op "" and value "abc".
    static const QRegularExpression pattern(QStringLiteral("^\\s*(<>|<=|>=|=|<|>)?\\s*(.*?)\\s*$"));
    const auto m = pattern.match(typed);
    return {m.captured(1), m.captured(2)};
}

// The shape check lets through German forms such as "1.234,5" (dots as group marks, comma as
// decimal) and a plain dot decimal such as "12.5"; anything else, for example "12a", is nullopt
// before any parsing.
std::optional<double> germanNumber(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^-?[0-9.]*[0-9](,[0-9]+)?$|^-?[0-9]+\\.[0-9]+$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QLocale german(QLocale::German, QLocale::Germany);
    bool ok = false;
    double value = german.toDouble(text, &ok);
    // When the German reading fails, the C locale reading is tried, which takes a dot as the
    // decimal point.
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> truthValue(const QString& text)
{
    // Lower-casing makes "JA" and "Wahr" count; any word outside the two lists is nullopt, which
    // the caller refuses.
    const QString t = text.toLower();
    if (t == QLatin1String("1") || t == QLatin1String("ja") || t == QLatin1String("wahr") || t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("nein") || t == QLatin1String("falsch")
        || t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

QString quoted(QString text)
{
    // Inner quotes are doubled, so O'Neil becomes 'O''Neil'. Only the filter text uses this; the
    // SQL side binds its values instead.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The returned condition has only its error set. Its empty sql makes combine() pass it over, so a
// refused column narrows nothing.
FilterCondition refused(const QString& title, const QString& what)
{
    FilterCondition c;
    c.error = QStringLiteral("Der Filter für \"%1\" ist keine gültige %2.").arg(title, what);
    return c;
}

}  // namespace

FilterCondition FilterRow::condition(const QString& fieldName, const QString& title, FieldKind kind,
                                     const QString& typed)
{
    FilterCondition c;
    const Split s = splitOperator(typed);
    // An empty value gives no condition, even when an operator was typed: ">" alone filters
    // nothing.
    if (s.value.isEmpty())
        return c;
    const QString op = s.op.isEmpty() ? QStringLiteral("=") : s.op;
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Number: {
        const auto n = germanNumber(s.value);
        // An integer column also refuses fractions: "2,5" parses but fails the floor test.
        if (!n || (kind == FieldKind::Integer && *n != std::floor(*n)))
            return refused(title, kind == FieldKind::Integer ? QStringLiteral("ganze Zahl") : QStringLiteral("Zahl"));
        // Amounts are stored rounded to cents; compare on cents so 12,5 finds 12.50.
        if (kind == FieldKind::Number && op == QLatin1String("=")) {
            // For example "12,5" binds 12.5, which matches a stored 12.504 (difference under
            // 0.005) but not 12.51.
            c.sql = QStringLiteral("ABS(%1 - ?) < 0.005").arg(fieldName);
        } else {
            c.sql = QStringLiteral("%1 %2 ?").arg(fieldName, op);
        }
        c.values = {*n};
        // The number is written with up to 15 significant digits and a dot, for example "1.234,5"
        // becomes "Brutto = 1234.5".
        c.filterText = QStringLiteral("%1 %2 %3").arg(fieldName, op, QString::number(*n, 'g', 15));
        return c;
    }
    case FieldKind::Date: {
        // The format accepts a day and month with one or two digits, but the year must have four
        // digits.
        const QDate d = QDate::fromString(s.value, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            return refused(title, QStringLiteral("Datumsangabe (TT.MM.JJJJ)"));
        c.sql = QStringLiteral("%1 %2 ?").arg(fieldName, op);
        // The ISO form is bound for SQL; the filter text shows the date as dd.MM.yyyy in quotes.
        c.values = {d.toString(Qt::ISODate)};
        c.filterText = QStringLiteral("%1 %2 '%3'").arg(fieldName, op, d.toString(QStringLiteral("dd.MM.yyyy")));
        return c;
    }
    case FieldKind::Boolean: {
        const auto b = truthValue(s.value);
        // Only = and <> make sense for a truth value; any other operator gets the same refusal as
        // an unknown word.
        if (!b || (op != QLatin1String("=") && op != QLatin1String("<>")))
            return refused(title, QStringLiteral("Angabe (ja oder nein)"));
        c.sql = QStringLiteral("%1 %2 ?").arg(fieldName, op);
        c.values = {*b ? 1 : 0};
        c.filterText = QStringLiteral("%1 %2 %3").arg(fieldName, op, *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return c;
    }
    case FieldKind::Text:
        break;
    }
    // Text without an operator is a prefix match; "=" gives a LIKE without the trailing %, so it
    // matches the whole text unless "*" was typed. For example "mül*er" becomes the pattern
    // "mül%er%" and binds "MÜL%ER%". Both sides are upper-cased, so case is ignored.
    if (s.op.isEmpty() || s.op == QLatin1String("=")) {
        QString pattern = s.value;
        pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
        if (s.op.isEmpty() && !pattern.endsWith(QLatin1Char('%')))
            pattern += QLatin1Char('%');
        c.sql = QStringLiteral("UPPER(%1) LIKE ?").arg(fieldName);
        c.values = {pattern.toUpper()};
        c.filterText = QStringLiteral("%1 LIKE %2").arg(fieldName, quoted(pattern));
        return c;
    }
    // The other operators compare the text as typed, with no UPPER and no "*" translation.
    c.sql = QStringLiteral("%1 %2 ?").arg(fieldName, s.op);
    c.values = {s.value};
    c.filterText = QStringLiteral("%1 %2 %3").arg(fieldName, s.op, quoted(s.value));
    return c;
}

FilterCondition FilterRow::combine(const QList<FilterCondition>& conditions)
{
    // Each part is wrapped in parentheses before joining, so an OR inside one part cannot bind to
    // its neighbours. Values are appended in the same order as the parts, so the ?s stay aligned.
    // An empty list gives an empty sql and filterText.
    FilterCondition all;
    QStringList sql;
    QStringList text;
    for (const FilterCondition& c : conditions) {
        if (c.sql.isEmpty())
            continue;
        sql.append(QLatin1Char('(') + c.sql + QLatin1Char(')'));
        text.append(QLatin1Char('(') + c.filterText + QLatin1Char(')'));
        all.values += c.values;
        if (all.error.isEmpty())
            all.error = c.error;
    }
    all.sql = sql.join(QStringLiteral(" AND "));
    all.filterText = text.join(QStringLiteral(" AND "));
    return all;
}

QString FilterRow::fileName(const QString& config)
{
    return ViewFile::filterFileName(config);
}

std::optional<QMap<QString, QString>> FilterRow::read(const QString& path)
{
    QFile file(path);
    // An empty path gives nullopt without touching the file system.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Invalid JSON and a root that is not an object are treated like a missing file.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue filter = document.object().value(QStringLiteral("Filter"));
    if (!filter.isObject())
        return std::nullopt;
    QMap<QString, QString> texts;
    const QJsonObject o = filter.toObject();
    // Entries with non-string values or blank keys are dropped, so an empty map is a valid result
    // and differs from nullopt.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString() && !it.key().trimmed().isEmpty())
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

bool FilterRow::write(const QString& path, const QMap<QString, QString>& texts)
{
    QJsonObject filter;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        // Blank texts are left out, so the file holds only columns that actually filter.
        if (!it.value().trimmed().isEmpty())
            filter.insert(it.key(), it.value());
    }
    // QSaveFile writes to a temporary file, and commit() replaces the target only when everything
    // was written, so a failed write leaves the old file in place. The written document has only
    // the "Filter" key.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("Filter"), filter}}).toJson());
    return file.commit();
}
