/*
 * Keeps one DatevBlockSchreiber for the open data file and sums its records' cents in summe_.
 * Closing writes the control sum record (booking files only) and the end mark, stores the block
 * counts in fertig_ and drops the writer. satz checks before each record whether the file is full
 * and, if so, rolls over to the next file number.
 */
#include "export/datevdatendateien.h"

#include "export/exporterror.h"

DatevDatenDateien::DatevDatenDateien(const DatevKennung& kennung, bool konten, int ersteNummer, Oeffner oeffnen,
                                     int maxBloecke)
    : kennung_(kennung), konten_(konten), oeffner_(std::move(oeffnen)),
      maxBloecke_(maxBloecke > 0 ? maxBloecke : DatevSatz::maxBloecke(kennung.format))
{
    this->oeffnen(ersteNummer);
}

DatevDatenDateien::~DatevDatenDateien() = default;

void DatevDatenDateien::oeffnen(int nummer)
{
    if (nummer > DatevSatz::maxDateien(kennung_.format))
        throw ExportError(QStringLiteral("Die Daten passen nicht in %1 Dateien.").arg(DatevSatz::maxDateien(kennung_.format)));
    // bloecke and belegt stay 0 until schliessen fills them in from the writer.
    datei_ = DatevDateiInfo{nummer, konten_, 0, 0};
    summe_ = 0;
    block_ = std::make_unique<DatevBlockSchreiber>(oeffner_(DatevSatz::dateiName(kennung_.format, nummer)));
    block_->anfang(konten_ ? DatevSatz::kontenAnfang(kennung_) : DatevSatz::buchungsAnfang(kennung_));
}

void DatevDatenDateien::satz(const QByteArray& bytes, qint64 cent)
{
    // A record that opens a new block must leave room for the control sum and the end mark
    // within the blocks the Folgesatz can count.
    if (!block_->passt(bytes.size()) && block_->bloecke() + 3 > maxBloecke_) {
        const int naechste = datei_.nummer + 1;
        schliessen();
        oeffnen(naechste);
    }
    block_->satz(bytes);
    summe_ += cent;
}

void DatevDatenDateien::schliessen()
{
    // Account-label files carry no control sum. summe_ is reset in oeffnen, so each booking file
    // sums only its own records.
    if (!konten_)
        block_->satz(DatevSatz::summensatz(kennung_.format, summe_), DatevBlockSchreiber::kGrenzeSumme);
    block_->ende();
    datei_.bloecke = block_->bloecke();
    datei_.belegt = block_->belegt();
    fertig_ << datei_;
    // A null block_ marks that no file is open, so a second beenden returns the same list without
    // writing again.
    block_.reset();
}

QList<DatevDateiInfo> DatevDatenDateien::beenden()
{
    if (block_)
        schliessen();
    return fertig_;
}
