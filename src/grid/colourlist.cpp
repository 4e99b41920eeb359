/*
 * Reads and writes a grid's colour file as an ordered list of Key=Value pairs and turns the values
 * into typed colours and a font. Keys match without regard to case. set replaces a value in place
 * or appends a new key, so keys are written in the order they were read. GridFontSpec splits and
 * joins the semicolon-separated FONT value and moves it to and from a QFont.
 */
#include "grid/colourlist.h"

#include "store/zeichensatz.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Blanks around the number are allowed. Any text that is not a whole number, including an empty
// part, gives nullopt.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

GridFontSpec GridFontSpec::parse(const QString& text)
{
    GridFontSpec schrift;
    // Missing parts read as empty through value(), so "Arial;1" sets only the name and the
    // charset.
    const QStringList parts = text.split(QLatin1Char(';'));
    schrift.name = parts.value(0).trimmed();
    schrift.charset = wholeNumber(parts.value(1));
    schrift.colour = GridColor::fromText(parts.value(2));
    schrift.height = wholeNumber(parts.value(3));
    schrift.size = wholeNumber(parts.value(4));
    // A size of zero or less is dropped, so applyTo then leaves the font's size unchanged.
    if (schrift.size && *schrift.size <= 0)
        schrift.size.reset();
    const QString styles = parts.value(5);
    // Style names are searched anywhere in the sixth part, because toText writes them joined
    // without separators.
    schrift.bold = styles.contains(QLatin1String("fsBold"));
    schrift.italic = styles.contains(QLatin1String("fsItalic"));
    schrift.underline = styles.contains(QLatin1String("fsUnderline"));
    schrift.strikeout = styles.contains(QLatin1String("fsStrikeout"));
    return schrift;
}

GridFontSpec GridFontSpec::of(const QFont& font, GridColor colour)
{
    GridFontSpec schrift;
    schrift.name = font.family();
    schrift.charset = 1;  // the default character set
    schrift.colour = colour;
    // Falls back to 9 points for a font sized in pixels. Height is the pixel height at 96 dpi,
    // rounded half up and stored as a negative number: 9 points gives -((864 + 36) / 72) = -12,
    // and 10 points gives -(996 / 72) = -13.
    const int points = font.pointSize() > 0 ? font.pointSize() : 9;
    schrift.size = points;
    schrift.height = -((points * 96 + 36) / 72);
    schrift.bold = font.bold();
    schrift.italic = font.italic();
    schrift.underline = font.underline();
    schrift.strikeout = font.strikeOut();
    return schrift;
}

QString GridFontSpec::toText() const
{
    QString styles;
    if (bold)
        styles += QStringLiteral("fsBold");
    if (italic)
        styles += QStringLiteral("fsItalic");
    if (underline)
        styles += QStringLiteral("fsUnderline");
    if (strikeout)
        styles += QStringLiteral("fsStrikeout");
    auto number = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
    // Absent parts are written as empty text between separators, and a closing ';' ends the value,
    // so parse finds each part at the same position.
    return name + QLatin1Char(';') + number(charset) + QLatin1Char(';') + (colour ? colour->toText() : QString())
        + QLatin1Char(';') + number(height) + QLatin1Char(';') + number(size) + QLatin1Char(';') + styles
        + QLatin1Char(';');
}

void GridFontSpec::applyTo(QFont& font) const
{
    if (!name.isEmpty())
        font.setFamily(name);
    if (size)
        font.setPointSize(*size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeout);
}

QString ColourList::fileName(const QString& config)
{
    // Replaces the last character: "Buch.tei" becomes "Buch.tec". An empty config gives an empty
    // name.
    return config.isEmpty() ? QString() : config.left(config.size() - 1) + QLatin1Char('c');
}

bool ColourList::load(const QString& path)
{
    entries_.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    *this = fromText(Utf8OderAnsiZuText(file.readAll()));
    return true;
}

ColourList ColourList::fromText(const QString& text)
{
    ColourList list;
    // Windows, Unix and old Mac line ends are accepted. A line with no '=' or with '=' first (an
    // empty key) is skipped. A repeated key keeps its first position and its last value.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        list.set(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return list;
}

QString ColourList::toText() const
{
    QString text;
    for (const auto& [key, value] : entries_)
        text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    return text;
}

bool ColourList::save(const QString& path) const
{
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    // Written as UTF-8. QSaveFile replaces the file only on commit, so a failed write leaves the
    // old file in place.
    file.write(toText().toUtf8());
    return file.commit();
}

QString ColourList::value(const QString& key) const
{
    for (const auto& [k, v] : entries_) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

void ColourList::set(const QString& key, const QString& value)
{
    for (auto& entry : entries_) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    entries_.append({key, value});
}

std::optional<bool> ColourList::twoColor() const
{
    const QString v = value(QStringLiteral("ColorON"));
    // A null value means the key is absent. Any stored value other than "0", even an empty one,
    // counts as on.
    if (v.isNull())
        return std::nullopt;
    return v != QLatin1String("0");
}

std::optional<GridColor> ColourList::colour(const QString& key) const
{
    const QString v = value(key);
    return v.isNull() ? std::nullopt : GridColor::fromText(v);
}

std::optional<GridFontSpec> ColourList::font() const
{
    const QString v = value(QStringLiteral("FONT"));
    // An empty FONT value is treated like a missing one.
    if (v.isEmpty())
        return std::nullopt;
    return GridFontSpec::parse(v);
}

void ColourList::setAll(bool twoColor, GridColor colour1, GridColor colour2, GridColor colour3,
                        const GridFontSpec& font)
{
    // Clearing first drops every other key and fixes the order of the five keys.
    entries_.clear();
    set(QStringLiteral("ColorON"), twoColor ? QStringLiteral("1") : QStringLiteral("0"));
    set(QStringLiteral("Color1"), colour1.toText());
    set(QStringLiteral("Color2"), colour2.toText());
    set(QStringLiteral("Color3"), colour3.toText());
    set(QStringLiteral("FONT"), font.toText());
}
