#pragma once
// The records of DATEV's fixed-record transfer formats OBE (control file DV01, data files
// DE001...) and KNE (control file EV01, data files ED00001...): control records, the start of
// a data file, booking, account and control sum records, each as the bytes that go into the
// file (code page 1252, texts of bookings and labels in the OEM code page 850, markers and
// control characters as single bytes, no line breaks).
//
// Pure functions of the records and the run's identification; DatevDatenDatei packs the
// records into 256-byte blocks. Amounts are euros as stored in the journal; what does not fit
// its fixed-width field (an amount, an account, a number of the identification) throws
// ExportError naming the booking or the field instead of losing digits.

#include "export/extfformat.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

enum class DatevFormat { Obe, Kne };

// What the control records and the starts of the data files carry: the texts of the export
// dialog (DatenNr, DFV_Kenn, BeraterNr, MandantNr, AbrechNr, BeraterName, Ed_Passwort as typed)
// and the period.
struct DatevKennung {
    DatevFormat format = DatevFormat::Kne;
    QString datenNr;
    QString dfv;
    QString beraterNr;
    QString mandantNr;
    QString abrechNr;
    QString beraterName;
    QString passwort;
    QDate von;
    QDate bis;
    int adresskontn = 5;  // length of personal account numbers; KNE records carry it minus 1
};

// One data file as its Folgesatz describes it.
struct DatevDateiInfo {
    int nummer = 1;        // 1: DE001 / ED00001
    bool konten = false;   // kind "13" (account labels) or "11" (bookings)
    int bloecke = 0;       // 256-byte blocks of the file
    int belegt = 0;        // bytes used in the last block before its end mark
};

// A booking record and what it adds to the control sum (the signed amount it carries, in cents).
struct DatevBuchungssatz {
    QByteArray bytes;
    qint64 cent = 0;
};

namespace DatevSatz {

inline constexpr char kFeldEnde = '\x1C';
inline constexpr char kTextAnfang = '\x1E';

// "DE001" / "ED00001"; "DV01" / "EV01".
QString dateiName(DatevFormat format, int nummer);
QString steuerDateiName(DatevFormat format);
// The most blocks and data files the control records can count.
int maxBloecke(DatevFormat format);
int maxDateien(DatevFormat format);

// The Kopfsatz of the control file (DV_KopfSatz / EV_KopfSatz).
QByteArray kopfsatz(const DatevKennung& k, int dateien);
// The Folgesatz of one data file (DV_FolgeSatz / ED_FolgeSatz); an account file carries the
// accounting number "99".
QByteArray folgesatz(const DatevKennung& k, const DatevDateiInfo& datei);

// The whole control file: the Kopfsatz and one Folgesatz per data file, in order.
QByteArray steuerdatei(const DatevKennung& k, const QList<DatevDateiInfo>& dateien);

// The start of a booking file and of an account file (header, in KNE also the record with the
// account lengths).
QByteArray buchungsAnfang(const DatevKennung& k);
QByteArray kontenAnfang(const DatevKennung& k);

// True when the booking leaves a record (gross or VAT amount not zero).
bool mitSatz(const ExtfBuchung& b);
// The record of a booking; aktuellerAuftrag and faktor as ExtfAuftragsStand gives them (OBE
// ignores the factor).
DatevBuchungssatz buchungssatz(const DatevKennung& k, const ExtfBuchung& b, const ExtfAuftrag* aktuellerAuftrag,
                               double faktor, const ExtfVorgaben& vorgaben);
// The same into satz, whose bytes keep their capacity from record to record (a run's loop).
void buchungssatz(DatevBuchungssatz& satz, const DatevKennung& k, const ExtfBuchung& b,
                  const ExtfAuftrag* aktuellerAuftrag, double faktor, const ExtfVorgaben& vorgaben);
QByteArray kontosatz(DatevFormat format, qint64 konto, const QString& beschriftung);
// The closing record of a booking file: the signed sum of its amounts in cents.
QByteArray summensatz(DatevFormat format, qint64 cent);

}  // namespace DatevSatz
