/*
 * Converts text to code page 1252 bytes in one buffer and hands the buffer to the device once it
 * reaches 256 KiB, or when flush() is called. accepted_ counts only the bytes the device has
 * taken.
 */
#include "export/ansitextwriter.h"

#include "export/exporterror.h"
#include "store/failpoint.h"
#include "store/zeichensatz.h"

#include <QIODevice>

namespace {

constexpr qsizetype kFlushSize = 256 * 1024;

}  // namespace

AnsiTextWriter::AnsiTextWriter(QIODevice& device) : device_(device)
{
    // The extra room beyond kFlushSize lets the line that crosses the limit be appended before the
    // size check without reallocating.
    buffer_.reserve(kFlushSize + 4096);
}

void AnsiTextWriter::write(const QString& text)
{
    ZuAnsiAnhaengen(buffer_, text);
    if (buffer_.size() >= kFlushSize)
        flush();
}

void AnsiTextWriter::writeLine(const QString& line)
{
    ZuAnsiAnhaengen(buffer_, line);
    lineEnd();
}

void AnsiTextWriter::writeAnsiLine(QByteArrayView line)
{
    buffer_.append(line);
    lineEnd();
}

void AnsiTextWriter::lineEnd()
{
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kFlushSize)
        flush();
}

void AnsiTextWriter::flush()
{
    FAILPOINT("export.schreiben");
    qsizetype done = 0;
    while (done < buffer_.size()) {
        const qint64 n = device_.write(buffer_.constData() + done, buffer_.size() - done);
        // Bytes already written are counted and removed before throwing, so bytesAccepted() is
        // exact and a later flush() resends only the rest.
        if (n <= 0) {
            accepted_ += done;
            buffer_.remove(0, done);
            const QString reason = device_.errorString();
            throw ExportError(reason.isEmpty()
                                  ? QStringLiteral("Die Datei konnte nicht geschrieben werden.")
                                  : reason);
        }
        done += n;
    }
    accepted_ += done;
    buffer_.clear();
}
