#pragma once
// Writes an OfficeTable as a Word document (.docx): one table with the grid's captions in its
// first row (repeated on every page) and the cell texts below, landscape page, single borders.
// The package holds the three parts Word needs ([Content_Types].xml, _rels/.rels,
// word/document.xml), zipped by libzip.

#include <QString>

class OfficeTable;
class QIODevice;

class OfficeDocxWriter {
public:
    // device: open for writing. False with the reason in *error.
    static bool write(const OfficeTable& table, QIODevice& device, QString* error = nullptr);
    // XML text of one cell's content ("&", "<", ">", quotes escaped; characters XML forbids
    // dropped; line breaks as <w:br/>).
    static QString runText(const QString& text);
};
