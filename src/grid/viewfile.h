#pragma once
// The view file of a grid layout (the configuration file's name with its last three characters
// replaced by "cxf", Buch.tei -> Buch.cxf): an INI file with the section Qem_cxGRID (VERSION 1;
// any other version makes the file be ignored), SPALTEN (the designer's column list), COLUMS
// (one entry per visible column of the table view, in column order), SUMMEN (fields summed in
// group footers) and GRUPPEN (fields grouped by, in group order). Every list is written with
// the keys "Zusatz1" to "ZusatzN"; an empty entry is read as "Zusatzfeld " + its number.
//
// A COLUMS value: field "#~" width "~#" header alignment "#~" caption "#~" content alignment
// "#~" edit-kind class "#~" value kind. Alignment numbers: 0 left, 1 right, 2 centred. The value
// is split at every "#" and every "~", so captions can hold neither; the writer replaces them
// by blanks. Parts that are missing (a truncated line) or no number stay unset.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct ViewColumn {
    QString fieldName;
    std::optional<int> width;
    std::optional<int> headerAlignment;
    std::optional<QString> caption;
    std::optional<int> alignment;
    QString editKind;   // stored class name, empty for the platform's default
    QString valueKind;  // "ftInteger", "ftBoolean" or empty

    static ViewColumn parse(const QString& value);
    QString toText() const;
};

struct ViewLayout {
    QStringList spalten;
    QVector<ViewColumn> columns;
    QStringList summen;
    QStringList gruppen;
};

class ViewFile {
public:
    static QString fileName(const QString& config);
    static QString filterFileName(const QString& config);

    // nullopt when the file is missing, unreadable or not of VERSION 1.
    static std::optional<ViewLayout> read(const QString& path);
    static bool write(const QString& path, const ViewLayout& layout);
};
