/*
 * Converts between the stored colour numbers and QColor. fromRgb() packs red into the low byte and
 * blue into the third byte, resolve() unpacks in the same order or maps a system index to the
 * palette, and fromText() reads the stored decimal back. For example QColor(255,0,0) stores 255
 * and QColor(0,0,255) stores 16711680.
 */
#include "grid/gridcolor.h"

#include <limits>

GridColor GridColor::fromRgb(QColor colour)
{
    return GridColor(qint32((colour.blue() << 16) | (colour.green() << 8) | colour.red()));
}

QColor GridColor::resolve(const QPalette& palette) const
{
    if (!isSystem())
        return QColor(value_ & 0xFF, (value_ >> 8) & 0xFF, (value_ >> 16) & 0xFF);
    // The low byte is the system index. The shadow and inactive-caption colours are fixed values
    // not taken from the palette, and an unknown index falls back to the Base colour.
    switch (value_ & 0xFF) {
    case Window:
        return palette.color(QPalette::Base);
    case WindowText:
        return palette.color(QPalette::Text);
    case Highlight:
        return palette.color(QPalette::Highlight);
    case HighlightText:
        return palette.color(QPalette::HighlightedText);
    case BtnFace:
        return palette.color(QPalette::Button);
    case BtnShadow:
        return QColor(0xA0, 0xA0, 0xA0);
    case InfoText:
        return palette.color(QPalette::ToolTipText);
    case InfoBk:
        return palette.color(QPalette::ToolTipBase);
    case InactiveCaption:
        return QColor(0xBF, 0xCD, 0xDB);
    case InactiveCaptionText:
        return QColor(0x43, 0x4E, 0x54);
    default:
        return palette.color(QPalette::Base);
    }
}

std::optional<GridColor> GridColor::fromText(const QString& text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    // Both the signed and the unsigned spelling are accepted: "4278190085" and "-16777211" both
    // store 0xFF000005. A value outside the range of 32-bit numbers, or a text that is not a
    // number, is nullopt.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > 0xFFFFFFFFLL)
        return std::nullopt;
    return GridColor(qint32(quint32(number)));
}
