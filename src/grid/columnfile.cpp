/*
 * Loads and saves a grid's columns as a JSON object whose "Spalten" array holds one object per
 * column. read rejects the whole file on a parse error, a non-object document or a missing array.
 * It skips entries without a field name and uses a default for each value that is missing or out
 * of range. write stores every column of GridColumns::all with all eight keys through QSaveFile.
 */
#include "grid/columnfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString keyColumns = QStringLiteral("Spalten");

// Gives fallback for a value that is not an integer or lies outside lowest up to Centre.
int alignmentNumber(const QJsonValue& value, int fallback, int lowest)
{
    const int n = value.toInt(fallback);
    return n >= lowest && n <= int(GridAlignment::Centre) ? n : fallback;
}

}  // namespace

std::optional<GridColumns> ColumnFile::read(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(keyColumns);
    if (!list.isArray())
        return std::nullopt;
    GridColumns columns;
    for (const QJsonValue& entry : list.toArray()) {
        const QJsonObject o = entry.toObject();
        GridColumn c;
        c.fieldName = o.value(QStringLiteral("Feld")).toString().trimmed();
        if (c.fieldName.isEmpty())
            continue;
        // The title defaults to the field name when it is absent.
        c.title = o.value(QStringLiteral("Titel")).toString(c.fieldName);
        const int width = o.value(QStringLiteral("Breite")).toInt(c.width);
        // The default width comes from GridColumn. A stored width is capped at 4000, and a width
        // of zero or less keeps the default.
        c.width = width > 0 ? std::min(width, 4000) : c.width;
        c.visible = o.value(QStringLiteral("Sichtbar")).toBool(true);
        // Column alignment allows -1 and defaults to it. Title alignment ranges from 0 and
        // defaults to 0.
        c.alignment = alignmentNumber(o.value(QStringLiteral("Ausrichtung")), -1, -1);
        c.titleAlignment = alignmentNumber(o.value(QStringLiteral("Titelausrichtung")), 0, 0);
        c.editKind = o.value(QStringLiteral("Editart")).toString();
        c.valueKind = o.value(QStringLiteral("Wertart")).toString();
        columns.append(c);
    }
    return columns;
}

bool ColumnFile::write(const QString& path, const GridColumns& columns)
{
    QJsonArray list;
    for (const GridColumn& c : columns.all()) {
        list.append(QJsonObject{
            {QStringLiteral("Feld"), c.fieldName},
            {QStringLiteral("Titel"), c.title},
            {QStringLiteral("Breite"), c.width},
            {QStringLiteral("Sichtbar"), c.visible},
            {QStringLiteral("Ausrichtung"), c.alignment},
            {QStringLiteral("Titelausrichtung"), c.titleAlignment},
            {QStringLiteral("Editart"), c.editKind},
            {QStringLiteral("Wertart"), c.valueKind},
        });
    }
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{keyColumns, list}}).toJson());
    // The file on disk is replaced only when commit succeeds.
    return file.commit();
}
