/*
 * Builds the WordprocessingML text of one table in memory and zips it, together with two fixed
 * package parts, into a .docx that is written to the device in one call. write() asks the
 * OfficeTable for captions and cells. tableStart() opens the document, body and bordered table
 * with an equal-width grid. tableRow() adds the caption row and then one row per data row, and
 * tableEnd() closes with landscape page settings. runText() escapes each cell's text, and packen()
 * builds the archive in a libzip memory buffer before copying it out; every failure returns its
 * reason through fail().
 */
#include "export/officedocxwriter.h"

#include "export/officetable.h"
#include <QIODevice>

#include <memory>

#include <zip.h>

namespace {

// Registers the two default extensions and marks word/document.xml as the main document part; this
// part name must match the entry name write() passes to packen().
const QByteArray contentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// The package relationship that tells a reader where the main document is; its Target must match
// the entry name word/document.xml.
const QByteArray packageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// A4 landscape in twentieths of a point, 1 cm margins.
constexpr int pageWidth = 16838;
constexpr int pageHeight = 11906;
constexpr int margin = 567;

// Opens document, body and table; the XML declaration and namespaces must come first, since the
// rows are appended to this text directly.
QByteArray tableStart(int columns)
{
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>");
    // All six border sides are single lines; w:sz counts eighths of a point, so 4 gives a
    // half-point line.
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        x += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>").arg(QLatin1String(side));
    x += QStringLiteral("</w:tblBorders></w:tblPr><w:tblGrid>");
    // Columns share the text width equally, e.g. (16838 − 2·567) / 8 = 1963 twentieths for eight
    // columns; with no columns no gridCol is written and nothing is divided by zero.
    const int width = columns > 0 ? (pageWidth - 2 * margin) / columns : 0;
    for (int c = 0; c < columns; ++c)
        x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
    x += QStringLiteral("</w:tblGrid>");
    return x.toUtf8();
}

// Closes table and body; the section properties are the body's last element and set the landscape
// page size and the same margin on all four sides.
QByteArray tableEnd()
{
    return QStringLiteral("</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\" w:orient=\"landscape\"/>"
                          "<w:pgMar w:top=\"%3\" w:right=\"%3\" w:bottom=\"%3\" w:left=\"%3\" w:header=\"0\" "
                          "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(pageWidth).arg(pageHeight).arg(margin)
        .toUtf8();
}

// w:tblHeader makes Word repeat the caption row at the top of every page; each cell holds one
// paragraph with one run, bold only in the caption row.
QByteArray tableRow(const QStringList& cells, bool header)
{
    QString x = header ? QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>") : QStringLiteral("<w:tr>");
    for (const QString& cell : cells) {
        x += QStringLiteral("<w:tc><w:p><w:r>");
        if (header)
            x += QStringLiteral("<w:rPr><w:b/></w:rPr>");
        x += OfficeDocxWriter::runText(cell);
        x += QStringLiteral("</w:r></w:p></w:tc>");
    }
    x += QStringLiteral("</w:tr>");
    return x.toUtf8();
}

// Stores the reason only when the caller passed a place for it, and always yields false so callers
// can return it directly.
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace

QString OfficeDocxWriter::runText(const QString& text)
{
    QString out = QStringLiteral("<w:t xml:space=\"preserve\">");
    QString plain = text;
    // CR LF is replaced before a lone CR, so "a\r\nb" gives one break and not two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar c : plain) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        // A break or tab cannot stand inside w:t, so the text element is closed, the break or tab
        // inserted and a new w:t opened: "A\tB" becomes A</w:t><w:tab/><w:t …>B.
        case '\n': out += QStringLiteral("</w:t><w:br/><w:t xml:space=\"preserve\">"); break;
        case '\t': out += QStringLiteral("</w:t><w:tab/><w:t xml:space=\"preserve\">"); break;
        default:
            // Other control characters below 0x20, U+FFFE and U+FFFF are not allowed in XML 1.0
            // and are dropped; the two halves of a surrogate pair are appended one after the other
            // and stay together.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
        }
    }
    out += QStringLiteral("</w:t>");
    return out;
}

namespace {

// The package in memory through libzip; the parts stay alive until the archive is closed.
struct ZipSourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;

QString zipFehler(zip_error_t* e)
{
    return QString::fromUtf8(zip_error_strerror(e));
}

// Writes the parts in order into a growing memory buffer, then copies the finished archive into
// *paket. zip_source_buffer uses each part's bytes without copying, so every QByteArray in teile
// must live until zip_close; the list built in write() lives for the whole call.
bool packen(const QList<QPair<QByteArray, QByteArray>>& teile, QByteArray* paket, QString* error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    ZipSource puffer(zip_source_buffer_create(nullptr, 0, 0, &ze));
    if (!puffer)
        return fail(error, zipFehler(&ze));
    zip_source_keep(puffer.get());  // the archive frees its reference on close; ours reads the bytes
    zip_t* archiv = zip_open_from_source(puffer.get(), ZIP_TRUNCATE, &ze);
    if (!archiv) {
        zip_source_free(puffer.get());  // the reference the archive would have taken over
        return fail(error, zipFehler(&ze));
    }
    for (const auto& [name, daten] : teile) {
        zip_source_t* teil = zip_source_buffer(archiv, daten.constData(), zip_uint64_t(daten.size()), 0);
        // zip_file_add takes over the part source only when it succeeds, so on failure it is freed
        // here; the message is read before zip_discard frees the archive.
        if (!teil || zip_file_add(archiv, name.constData(), teil, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(teil);
            const QString grund = QString::fromUtf8(zip_strerror(archiv));
            zip_discard(archiv);
            return fail(error, grund);
        }
    }
    // zip_close writes the archive into puffer; when it fails the archive stays open, so its
    // message is taken first and then it is discarded.
    if (zip_close(archiv) < 0) {
        const QString grund = QString::fromUtf8(zip_strerror(archiv));
        zip_discard(archiv);
        return fail(error, grund);
    }
    // puffer now holds the finished archive: stat gives its size, and opening it for reading
    // starts at its first byte, so one read copies all of it.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(puffer.get(), &st) < 0 || zip_source_open(puffer.get()) < 0)
        return fail(error, zipFehler(zip_source_error(puffer.get())));
    paket->resize(qsizetype(st.size));
    const zip_int64_t gelesen = zip_source_read(puffer.get(), paket->data(), st.size);
    zip_source_close(puffer.get());
    if (gelesen != zip_int64_t(st.size))
        return fail(error, zipFehler(zip_source_error(puffer.get())));
    return true;
}

}  // namespace

// document.xml is built completely in memory before packing, so memory grows with the table; the
// device gets the finished package in one write, and a short write reports the device's error.
bool OfficeDocxWriter::write(const OfficeTable& table, QIODevice& device, QString* error)
{
    // cells is reused: first it holds the captions for the header row, then it is cleared and
    // refilled for each data row.
    const int columns = table.columnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells.append(table.header(c));
    QByteArray document = tableStart(columns);
    document += tableRow(cells, true);
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (int c = 0; c < columns; ++c)
            cells.append(table.cell(r, c));
        document += tableRow(cells, false);
    }
    document += tableEnd();
    QByteArray paket;
    if (!packen({{"[Content_Types].xml", contentTypes}, {"_rels/.rels", packageRels}, {"word/document.xml", document}},
                &paket, error))
        return false;
    if (device.write(paket) != paket.size())
        return fail(error, device.errorString());
    return true;
}
