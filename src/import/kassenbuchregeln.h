#pragma once
// The rules that turn one cash-book entry of the merchandise-management database into one
// booking of the local journal, without any table: receipt or expense side, accounts, VAT
// account, amounts divided by the entry's factor, voucher number from the entry or the counter.
//
// Call sequence (the cash-book run, tests): the run reads each entry into a KassenbuchEintrag
// (kassenbuchPlan, columns found once per statement), looks up the entry's VAT code in
// MWST.DB and MWSTEIN.DB, makes sure the counter is at least 1 (the journal's highest
// Buchungsnummer plus one) and calls kassenbuchBuchung(). Amounts are rounded to 2 decimals.

#include "import/mwsttabelle.h"
#include "import/zeilenleser.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace fibuimport {

// One row of the cash-book table as the import reads it.
struct KassenbuchEintrag {
    qint64 schluessel = 0;  // first field; the booking's Auftrag is its negative
    QDate datum;
    QString belegnummer;
    double einnahme = 0;
    double ausgabe = 0;
    double steuer = 0;
    int mwst = 0;
    int gegenkonto = 0;
    QString beschreibung;
    double faktor = 0;  // 0 also when the table has no Faktor
    bool fibu = false;
    // Why the entry cannot be booked: a key, account or VAT code that is no whole number of
    // its field's size (1e300, text). Empty when every value fits.
    QString ungueltig;
};

// The fields of a cash-book table the import reads, for ZeilenLeser<KassenbuchEintrag> (found once
// per statement, read by position). The key is the table's first field, whatever its name.
// Gegenkonto and Fibu serve FuerKasse: a table without them cannot be imported at all; the
// fields of the booking serve FuerBuchung; Faktor is optional (missing reads as 0).
Spaltenplan<KassenbuchEintrag> kassenbuchPlan(const QString& schluesselFeld);

// The journal row of one entry (PrgNr and Mandant come from the run). A VAT account of 0 is
// not written.
struct KassenbuchBuchung {
    int buchungsnummer = 0;
    QDate datum;
    int soll = 0;
    int haben = 0;
    QString buchungstext;
    double brutto = 0;
    double netto = 0;
    double ustBetrag = 0;
    int ustSollKonto = 0;
    int ustHabenKonto = 0;
    int mwst = 0;
    double mwstPro = 0;
    qint64 auftrag = 0;
};

// The VAT accounts of a VAT code in MWSTEIN.DB: MWSTKONTOV for receipts, MWSTKONTOE for expenses.
struct KassenbuchSteuerkonten {
    int einnahme = 0;
    int ausgabe = 0;
};

// Why an entry with this booking cannot be booked (an amount not finite or beyond what the
// journal holds, also after dividing by the factor); empty when it can.
QString kassenbuchFehler(const KassenbuchEintrag& eintrag, const KassenbuchBuchung& buchung);

// The booking of an entry. mwstZeile and konten are the entry's VAT code in MWST.DB and
// MWSTEIN.DB (null when the code is missing: rate and VAT account 0). maxBuchNr is the counter
// (at least 1); it advances when the entry's Belegnummer does not give the voucher number.
KassenbuchBuchung kassenbuchBuchung(const KassenbuchEintrag& eintrag, int kasse, const MwStZeile* mwstZeile,
                                    const KassenbuchSteuerkonten* konten, int& maxBuchNr);

// The voucher number an entry's Belegnummer gives: the number it reads as, 0 when it does not
// read as a whole number ("0815" gives 815; "", "Q-17" and "0" give 0).
int belegnummerAlsZahl(const QString& belegnummer);

// Whether a table of the merchandise-management database is a cash book: its name contains
// "kassenbuch" in any letter case.
bool istKassenbuchTabelle(const QString& tabelle);
// The cash-book tables of a connection's table list, sorted.
QStringList kassenbuchTabellen(const QSqlDatabase& db);
// The table of a stored cash-book name: the file part of "<directory>\<file>", without ".DB".
QString kassenbuchTabellenname(const QString& gespeichert);

}  // namespace fibuimport
