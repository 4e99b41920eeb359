#pragma once
// The filter row of the table view: per column a typed text that narrows the rows. The texts
// become one condition on the dataset, as SQL with bound values (the server filters, however
// large the journal) and as the dataset filter text of the dataset classes.
//
// A typed text may start with an operator: = <> < > <= >=. Without one, numbers, dates and
// truth values compare equal, texts match as a case-insensitive prefix ("mül" finds "Müller");
// "*" in a text stands for any characters. Numbers are read the German way ("12,50"), dates as
// dd.mm.yyyy. A text that does not fit its column (letters in an amount) is refused: it gives no
// condition and a German message naming the column.
//
// The filter file of a layout (Buch.Tfi) keeps the typed texts per field as JSON; a missing,
// truncated or garbage file reads as nullopt.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

enum class FieldKind { Text, Integer, Number, Date, Boolean };

struct FilterCondition {
    QString sql;  // with ? for each value; empty for no condition
    QVariantList values;
    QString filterText;  // the same condition in the dataset filter syntax
    QString error;       // German message when the typed text was refused
};

class FilterRow {
public:
    // The condition of one column (field name as the SQL and the filter text use it).
    static FilterCondition condition(const QString& fieldName, const QString& title, FieldKind kind,
                                     const QString& typed);
    // All conditions joined with AND (refused texts left out).
    static FilterCondition combine(const QList<FilterCondition>& conditions);

    // Filter file: field name -> typed text.
    static QString fileName(const QString& config);
    static std::optional<QMap<QString, QString>> read(const QString& path);
    static bool write(const QString& path, const QMap<QString, QString>& texts);
};
