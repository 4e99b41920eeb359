#pragma once
// The merchandise-management VAT-code table MWST.DB, read once per run and kept in table order.
//
// Rows are addressed by VAT code (the first field, MwSt_Satz) or by row number (1-based, as the
// booking slots remember it). The table is small; the run reads it whole instead of positioning
// a cursor per position. Each row keeps its whole record and, read once, the values the rate and
// account rules look at for every position.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVector>

#include <optional>

namespace fibuimport {

struct MwStZeile {
    MwStZeile() = default;
    explicit MwStZeile(const QSqlRecord& satz);

    QSqlRecord satz;   // the whole row
    int code = 0;      // first field (MwSt_Satz)
    QDate datum;       // Datum: the old rate and accounts before it
    double mwst = 0;   // MwST, old rate in percent
    double nmwst = 0;  // NMwST, current rate
    double neuMwst = 0;               // NEU_MWST, newest rate
    std::optional<QDate> neuDatum;    // NEU_Datum; nullopt when the table lacks the field
    bool neuDatumLeer = true;         // NEU_Datum blank as text

    // An account column by name (case aside); 0 when the row has no such field.
    int konto(const QString& spalte) const;

private:
    QHash<QString, int> konten_;
};

class MwStTabelle {
public:
    MwStTabelle() = default;
    explicit MwStTabelle(const QVector<QSqlRecord>& zeilen);

    // Row number (1-based) of the VAT code, 0 when the code is not in the table.
    int zeilenNummer(int code) const;
    // The row of that number; an empty row for 0 or a number out of range.
    const MwStZeile& zeile(int nummer) const;
    const MwStZeile* zeileVonCode(int code) const;
    // Whether the table has that column (an empty table has none).
    bool hatFeld(const QString& name) const;
    int anzahl() const { return zeilen_.size(); }

private:
    QVector<MwStZeile> zeilen_;
    QHash<int, int> nachCode_;
    QSet<QString> felder_;  // upper case
    MwStZeile leer_;
};

}  // namespace fibuimport
