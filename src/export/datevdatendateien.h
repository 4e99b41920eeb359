#pragma once
// The data files of one kind (account labels or bookings) of an OBE or KNE run: each file
// starts with its header, takes records in 256-byte blocks and ends with the end mark; a
// booking file closes with its control sum record (the signed sum of the amounts of its
// records). A file whose next block would make it longer than its Folgesatz can count is
// closed and the records go on in a file with the next number, so nothing is cut off.
//
// Call sequence: DatevDatenDateien d(kennung, konten, first number, open); d.satz(record,
// cents) per record; d.beenden() gives the files written, for the control file.
// oeffnen(name) creates the device of a data file; the caller owns it and keeps it open until
// beenden() returned. Write failures throw ExportError.

#include "export/datevblockschreiber.h"
#include "export/datevsatz.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

class DatevDatenDateien {
public:
    using Oeffner = std::function<QIODevice&(const QString& name)>;

    // maxBloecke 0: as many as the format's control record counts.
    DatevDatenDateien(const DatevKennung& kennung, bool konten, int ersteNummer, Oeffner oeffnen,
                      int maxBloecke = 0);
    ~DatevDatenDateien();
    DatevDatenDateien(const DatevDatenDateien&) = delete;
    DatevDatenDateien& operator=(const DatevDatenDateien&) = delete;

    void satz(const QByteArray& bytes, qint64 cent = 0);
    QList<DatevDateiInfo> beenden();

private:
    void oeffnen(int nummer);
    void schliessen();

    DatevKennung kennung_;
    bool konten_;
    Oeffner oeffner_;
    int maxBloecke_;
    std::unique_ptr<DatevBlockSchreiber> block_;
    DatevDateiInfo datei_;
    qint64 summe_ = 0;
    QList<DatevDateiInfo> fertig_;
};
