/*
 * Reads and writes a table view's layout as an INI file through IniDatei. A VERSION entry of "1"
 * in section Qem_cxGRID is required, followed by four sections of numbered "Zusatz" entries.
 * COLUMS entries hold one ViewColumn each, packed by toText and unpacked by parse. The companion
 * file names are made from the configuration path by replacing its last three characters.
 */
#include "grid/viewfile.h"

#include "store/inidatei.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString sectionGrid = QStringLiteral("Qem_cxGRID");
const QString sectionSpalten = QStringLiteral("SPALTEN");
const QString sectionColums = QStringLiteral("COLUMS");
const QString sectionSummen = QStringLiteral("SUMMEN");
const QString sectionGruppen = QStringLiteral("GRUPPEN");
const QString entryKey = QStringLiteral("Zusatz");

// Gives nullopt when the part is missing or is not an integer, so a missing width stays apart from
// a width of 0.
std::optional<int> number(const QStringList& parts, int index)
{
    bool ok = false;
    const int n = parts.value(index).trimmed().toInt(&ok);
    return ok && index < parts.size() ? std::optional<int>(n) : std::nullopt;
}

// Key names are ignored and the lines are taken in file order. A line without '=' or with an empty
// value becomes "Zusatzfeld N", N being its position, e.g. an empty third line gives "Zusatzfeld
// 3".
QStringList readList(const IniDatei& ini, const QString& section)
{
    QStringList values;
    for (const QString& line : ini.sektion(section)) {
        const int equals = line.indexOf(QLatin1Char('='));
        QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (value.isEmpty())
            value = QStringLiteral("Zusatzfeld %1").arg(values.size() + 1);
        values.append(value);
    }
    return values;
}

void writeList(IniDatei& ini, const QString& section, const QStringList& values)
{
    // Keys are numbered from 1: Zusatz1, Zusatz2, ...
    for (int i = 0; i < values.size(); ++i)
        ini.setzen(section, entryKey + QString::number(i + 1), values[i]);
}

// '#' and '~' are the column separators, so inside a name or caption they become spaces to keep
// the part count intact.
QString withoutSeparators(QString text)
{
    text.replace(QLatin1Char('#'), QLatin1Char(' '));
    text.replace(QLatin1Char('~'), QLatin1Char(' '));
    return text;
}

}  // namespace

ViewColumn ViewColumn::parse(const QString& value)
{
    // Each single '#' or '~' splits. toText writes them in pairs, so every second part is empty
    // and the values sit at 0, 2, 4, … 12. "NAME#~80~#1#~Name#~0#~E#~V" gives width 80, header 1,
    // caption "Name", alignment 0.
    static const QRegularExpression separators(QStringLiteral("[#~]"));
    const QStringList parts = value.split(separators);
    ViewColumn column;
    column.fieldName = parts.value(0).trimmed();
    column.width = number(parts, 2);
    column.headerAlignment = number(parts, 4);
    // The caption is kept untrimmed, and stays unset when the entry has too few parts.
    if (parts.size() > 6)
        column.caption = parts.value(6);
    column.alignment = number(parts, 8);
    column.editKind = parts.value(10).trimmed();
    column.valueKind = parts.value(12).trimmed();
    return column;
}

QString ViewColumn::toText() const
{
    const QString sep = QStringLiteral("#~");
    // Unset numbers are written as 0 and an unset caption as empty, so a read after a write gives
    // values rather than nullopt.
    return withoutSeparators(fieldName) + sep + QString::number(width.value_or(0)) + QStringLiteral("~#")
        + QString::number(headerAlignment.value_or(0)) + sep + withoutSeparators(caption.value_or(QString())) + sep
        + QString::number(alignment.value_or(0)) + sep + editKind + sep + valueKind;
}

QString ViewFile::fileName(const QString& config)
{
    // The last three characters are replaced: "liste.cfg" becomes "liste.cxf". An empty
    // configuration gives an empty name.
    return config.isEmpty() ? QString() : config.left(config.size() - 3) + QStringLiteral("cxf");
}

QString ViewFile::filterFileName(const QString& config)
{
    return config.isEmpty() ? QString() : config.left(config.size() - 3) + QStringLiteral("Tfi");
}

std::optional<ViewLayout> ViewFile::read(const QString& path)
{
    IniDatei ini(path);
    // A missing path, an unreadable file or a VERSION other than "1" gives nullopt, and the caller
    // keeps its layout.
    if (path.isEmpty() || !ini.laden())
        return std::nullopt;
    if (ini.wert(sectionGrid, QStringLiteral("VERSION")).trimmed() != QLatin1String("1"))
        return std::nullopt;
    ViewLayout layout;
    layout.spalten = readList(ini, sectionSpalten);
    for (const QString& value : readList(ini, sectionColums)) {
        ViewColumn column = ViewColumn::parse(value);
        // Column entries without a field name are dropped.
        if (!column.fieldName.isEmpty())
            layout.columns.append(column);
    }
    layout.summen = readList(ini, sectionSummen);
    layout.gruppen = readList(ini, sectionGruppen);
    return layout;
}

bool ViewFile::write(const QString& path, const ViewLayout& layout)
{
    if (path.isEmpty())
        return false;
    // The old file is deleted before IniDatei is built, so no entry of an earlier, longer layout
    // can carry over into this one.
    QFile::remove(path);
    IniDatei ini(path);
    ini.setzen(sectionGrid, QStringLiteral("VERSION"), QStringLiteral("1"));
    writeList(ini, sectionSpalten, layout.spalten);
    QStringList columns;
    for (const ViewColumn& column : layout.columns)
        columns.append(column.toText());
    writeList(ini, sectionColums, columns);
    writeList(ini, sectionSummen, layout.summen);
    writeList(ini, sectionGruppen, layout.gruppen);
    return ini.speichern();
}
