#pragma once
// Colours as the layout files store them: a signed decimal in the form of the desktop colour
// values the grids were designed with. A value of 0 or more is 0x00BBGGRR (blue in the high
// byte); a negative value (0xFF000000 | index) names a system colour, for example -16777211
// for the window colour. GridColor keeps the stored number, so a system colour read from a file
// is written back unchanged; resolve() turns it into a QColor of the current palette.

#include <QColor>
#include <QPalette>

#include <optional>

class GridColor {
public:
    // System colour indexes used by the grids.
    enum System {
        InactiveCaption = 3,
        Window = 5,
        WindowText = 8,
        Highlight = 13,
        HighlightText = 14,
        BtnFace = 15,
        BtnShadow = 16,
        InactiveCaptionText = 19,
        InfoText = 23,
        InfoBk = 24,
    };

    constexpr GridColor() = default;
    constexpr explicit GridColor(qint32 stored) : value_(stored) {}
    static constexpr GridColor system(System index) { return GridColor(qint32(0xFF000000u | unsigned(index))); }
    static GridColor fromRgb(QColor colour);

    qint32 value() const { return value_; }
    bool isSystem() const { return value_ < 0; }
    QColor resolve(const QPalette& palette = QPalette()) const;
    QString toText() const { return QString::number(value_); }
    // null when the text is no whole number.
    static std::optional<GridColor> fromText(const QString& text);

    friend bool operator==(GridColor a, GridColor b) { return a.value_ == b.value_; }
    friend bool operator!=(GridColor a, GridColor b) { return a.value_ != b.value_; }

private:
    qint32 value_ = 0;
};
