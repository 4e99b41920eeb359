#pragma once
// The single payments of Zahlung.DB (index Vorgang over Auftrag) as the settlement postings read
// them, by position into plain values (ZeilenLeser). Zahlung.DB is keyed by its field Zahlung,
// the key the payment row's mark is written back under.

#include "import/zeilenleser.h"

#include <QDateTime>
#include <QString>

namespace fibuimport {

// A single payment of Zahlung.DB.
struct ZahlungsZeile {
    qint64 zahlung = 0;  // key
    int auftrag = 0;
    QDateTime datum;
    double betrag = 0;
    int konto = 0;       // an account of its own when above 0
    bool fibu = false;   // booked
    bool storno = false; // cancelled
};
Spaltenplan<ZahlungsZeile> zahlungsPlan();

}  // namespace fibuimport
