/*
 * Holds the fixed list of edit kinds, each a caption paired with the class name that is stored,
 * and maps between the two. The first entry has an empty class name and serves as the fallback.
 */
#include "grid/editkinds.h"

const QVector<EditKind>& EditKinds::all()
{
    static const QVector<EditKind> kinds = {
        {QStringLiteral("Standard (empfohlen)"), QString()},
        {QStringLiteral("Checkbox"), QStringLiteral("TcxCheckBoxProperties")},
        {QStringLiteral("Text"), QStringLiteral("TcxTextEditProperties")},
        {QStringLiteral("Rechner Edit"), QStringLiteral("TcxCalcEditProperties")},
        {QStringLiteral("RTF (formatierter Text)"), QStringLiteral("TcxRichEditProperties")},
        {QStringLiteral("Kalender"), QStringLiteral("TcxDateEditProperties")},
        {QStringLiteral("Zeitauswahl"), QStringLiteral("TcxTimeEditProperties")},
        {QStringLiteral("Dateiauswahl"), QStringLiteral("TcxShellComboBoxProperties")},
        {QStringLiteral("Fortschritt"), QStringLiteral("TcxProgressBarProperties")},
        {QStringLiteral("Schieberegler"), QStringLiteral("TcxTrackBarProperties")},
        {QStringLiteral("Hyperlink"), QStringLiteral("TcxHyperLinkEditProperties")},
    };
    return kinds;
}

QString EditKinds::captionOf(const QString& className)
{
    for (const EditKind& k : all()) {
        // Class names match without regard to case. An unknown name falls back to the first
        // caption.
        if (k.className.compare(className, Qt::CaseInsensitive) == 0)
            return k.caption;
    }
    return all().first().caption;
}

QString EditKinds::classNameOf(const QString& caption)
{
    // Captions must match exactly. An unknown caption gives an empty class name, the same as the
    // first entry's.
    for (const EditKind& k : all()) {
        if (k.caption == caption)
            return k.className;
    }
    return QString();
}
