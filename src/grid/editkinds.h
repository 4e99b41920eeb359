#pragma once
// The edit kinds of table-view columns: the designer's list "Editart" and the class names the
// view file stores for them. The empty class name is the platform's default editor.

#include <QString>
#include <QVector>

struct EditKind {
    QString caption;
    QString className;
};

class EditKinds {
public:
    static const QVector<EditKind>& all();
    // The caption of a stored class name; "Standard (empfohlen)" for unknown names.
    static QString captionOf(const QString& className);
    static QString classNameOf(const QString& caption);
    static QString checkBox() { return QStringLiteral("TcxCheckBoxProperties"); }
    static QString dateEdit() { return QStringLiteral("TcxDateEditProperties"); }
    static QString progressBar() { return QStringLiteral("TcxProgressBarProperties"); }
    static QString trackBar() { return QStringLiteral("TcxTrackBarProperties"); }
    static QString hyperLink() { return QStringLiteral("TcxHyperLinkEditProperties"); }
};
