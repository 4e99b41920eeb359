#pragma once
// Packs the records of one OBE or KNE data file into 256-byte blocks on a device.
//
// Call sequence: anfang(file start) once, satz(record) per record (the closing control sum
// record with kGrenzeSumme), then ende(). A record goes into the current block when the bytes
// used plus its length stay at or below the limit (250, the control sum record 249); otherwise
// the block is filled with 0x00 to 256 bytes and the record opens the next block. Records never
// span blocks. ende() writes the end mark "z" and fills the last block.
// Bytes are collected and handed to the device in large pieces; a device that refuses them
// makes satz()/ende()/flush() throw ExportError. The device is not owned and must be open.

#include <QByteArray>

class QIODevice;

class DatevBlockSchreiber {
public:
    static constexpr int kBlock = 256;
    static constexpr int kGrenze = 250;
    static constexpr int kGrenzeSumme = 249;

    explicit DatevBlockSchreiber(QIODevice& device);

    void anfang(const QByteArray& bytes);
    // Whether a record of this length goes into the current block.
    bool passt(qsizetype laenge, int grenze = kGrenze) const { return belegt_ + laenge <= grenze; }
    void satz(const QByteArray& bytes, int grenze = kGrenze);
    void ende();
    void flush();

    // Completed blocks (after ende(): all blocks of the file).
    int bloecke() const { return bloecke_; }
    // Bytes used in the current block (after ende(): in the last block before "z").
    int belegt() const { return belegt_; }

private:
    void auffuellen();

    QIODevice& device_;
    QByteArray puffer_;
    int bloecke_ = 0;
    int belegt_ = 0;
};
