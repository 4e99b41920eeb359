#pragma once
// The DATEV debtor and creditor master data (EXTF 700, category 16 "Debitoren/Kreditoren",
// format version 5, 254 columns): one line per personal account, filled from the address of
// the merchandise-management database as far as it holds the data.
//
// Pure functions of the records: ExtfFormat::kopfzeileDebitorenKreditoren, spalten, then zeile
// per account; lines without
// CR LF, put into the file by AnsiTextWriter. Texts are cleaned and cut to their fields'
// lengths (names and places may be shortened; they are master data, not the booking).

#include "export/extfformat.h"

#include <QString>

// What the address of one personal account gives.
struct ExtfPersonenkonto {
    qint64 konto = 0;
    QString firma;        // name line 1 of a company (Firma)
    QString name;         // name line 2, or the name itself when there is no company
    QString suchbegriff;  // short name
    QString strasse;
    QString plz;
    QString ort;
    QString land;         // ISO 3166 alpha-2 code, or empty when unknown
    QString ustId;        // VAT id with its country prefix (EGID)
    QString nummer;       // customer or supplier number
};

namespace ExtfDebKred {

inline constexpr int kFelder = 254;

QString spalten();
QString zeile(const ExtfPersonenkonto& konto);

}  // namespace ExtfDebKred
