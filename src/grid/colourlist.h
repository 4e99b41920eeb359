#pragma once
// The colour file of a grid layout (the configuration file's name with its last character
// replaced by "c", Buch.tei -> Buch.tec): "Key=Value" lines with ColorON ("1" two-colour rows,
// "0" off), Color1 (first row colour), Color2 (second row colour), Color3 (font colour) and
// FONT. Colours are GridColor numbers; FONT is "name;charset;colour;height;size;styles;" where
// styles is the concatenation of those of fsBold, fsItalic, fsUnderline, fsStrikeout that apply.
//
// Reading never fails: a missing or unreadable file gives an empty list, lines without "=" and
// values that are no number are skipped, so a truncated or garbage file changes nothing it does
// not name correctly. Writing puts the keys in the order ColorON, Color1, Color2, Color3, FONT.

#include "grid/gridcolor.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The FONT value: each part only when given.
struct GridFontSpec {
    QString name;
    std::optional<int> charset;
    std::optional<GridColor> colour;
    std::optional<int> height;  // pixels, negative as stored
    std::optional<int> size;    // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    static GridFontSpec parse(const QString& text);
    static GridFontSpec of(const QFont& font, GridColor colour);
    QString toText() const;
    // Name and size when given, styles always.
    void applyTo(QFont& font) const;
};

class ColourList {
public:
    static QString fileName(const QString& config);

    // false when the file is missing or unreadable (the list then is empty).
    bool load(const QString& path);
    bool save(const QString& path) const;
    static ColourList fromText(const QString& text);
    QString toText() const;

    bool isEmpty() const { return entries_.isEmpty(); }
    QString value(const QString& key) const;  // null when absent
    void set(const QString& key, const QString& value);
    void clear() { entries_.clear(); }

    // Typed readings; nullopt when absent or no number.
    std::optional<bool> twoColor() const;  // ColorON
    std::optional<GridColor> colour(const QString& key) const;
    std::optional<GridFontSpec> font() const;

    // Rewrites the list as ColorON, Color1, Color2, Color3, FONT.
    void setAll(bool twoColor, GridColor colour1, GridColor colour2, GridColor colour3, const GridFontSpec& font);

private:
    QList<QPair<QString, QString>> entries_;
};
