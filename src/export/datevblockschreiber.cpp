/*
 * Collects the bytes in puffer_, counts the bytes of the current 256-byte block in belegt_ and
 * completed blocks in bloecke_. puffer_ goes to the device once it reaches 256 KiB at a block
 * boundary, and again at ende().
 */
#include "export/datevblockschreiber.h"

#include "export/exporterror.h"

#include <QIODevice>

namespace {

constexpr qsizetype kFlushGroesse = 256 * 1024;

}  // namespace

DatevBlockSchreiber::DatevBlockSchreiber(QIODevice& device) : device_(device)
{
    // One block more than the flush size, because puffer_ is flushed only after it has passed that
    // size.
    puffer_.reserve(kFlushGroesse + kBlock);
}

void DatevBlockSchreiber::anfang(const QByteArray& bytes)
{
    puffer_ += bytes;
    belegt_ += static_cast<int>(bytes.size());
}

void DatevBlockSchreiber::satz(const QByteArray& bytes, int grenze)
{
    if (bytes.size() > grenze)
        throw ExportError(QStringLiteral("Ein Satz von %1 Byte ist zu lang für einen Block.").arg(bytes.size()));
    // Example: with belegt_ at 240 and a 20-byte record, 260 > 250. The block gets 16 zero bytes,
    // belegt_ restarts at 0, and the record opens the next block.
    if (!passt(bytes.size(), grenze)) {
        auffuellen();
        ++bloecke_;
        belegt_ = 0;
        if (puffer_.size() >= kFlushGroesse)
            flush();
    }
    puffer_ += bytes;
    belegt_ += static_cast<int>(bytes.size());
}

void DatevBlockSchreiber::ende()
{
    puffer_ += 'z';
    puffer_.append(kBlock - belegt_ - 1, '\0');
    ++bloecke_;
    flush();
}

void DatevBlockSchreiber::auffuellen()
{
    puffer_.append(kBlock - belegt_, '\0');
}

void DatevBlockSchreiber::flush()
{
    qsizetype fertig = 0;
    while (fertig < puffer_.size()) {
        const qint64 n = device_.write(puffer_.constData() + fertig, puffer_.size() - fertig);
        // write may take fewer bytes than asked, so the loop repeats; 0 or -1 counts as failure.
        if (n <= 0) {
            const QString grund = device_.errorString();
            throw ExportError(grund.isEmpty() ? QStringLiteral("Die Datei konnte nicht geschrieben werden.") : grund);
        }
        fertig += n;
    }
    puffer_.clear();
}
