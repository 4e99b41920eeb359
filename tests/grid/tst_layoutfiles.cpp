/*
 * Checks the readers and writers of the grid's layout files and the parsers they rely on: file
 * names derived from a data file's name, the colour list text, font and colour specs, single view
 * column values, the view file, the column file, filter conditions typed into a filter row, and
 * the table of edit kinds. Each slot either builds its input in memory or writes raw bytes into
 * the shared temporary directory through write(), then reads it back with the class under test and
 * compares field by field. Data-driven slots pair a _data method that declares columns and rows
 * with a slot that fetches them in the same order. Unreadable, truncated or wrong-version input is
 * expected to read as nothing rather than as a partial layout.
 */
#include "grid/colourlist.h"
#include "grid/columnfile.h"
#include "grid/editkinds.h"
#include "grid/filterrow.h"
#include "grid/viewfile.h"

#include <QTemporaryDir>
#include <QtTest>

class TstLayoutFiles : public QObject {
    Q_OBJECT
private slots:
    void familyNames();
    void colourList();
    void fontSpec_data();
    void fontSpec();
    void systemColours();
    void viewColumn_data();
    void viewColumn();
    void viewFileRoundTrip();
    void viewFileOtherVersionIgnored_data();
    void viewFileOtherVersionIgnored();
    void handWrittenViewFile();
    void columnFileRoundTrip();
    void badFilesReadAsNothing_data();
    void badFilesReadAsNothing();
    void filterConditions_data();
    void filterConditions();
    void editKinds();

private:
    // Writes the given bytes to name inside dir_ and returns the full path, so a slot can feed a
    // reader exact byte content (another encoding, bare LF line ends, binary data) that the
    // writers under test would not produce.
    QString write(const QString& name, const QByteArray& bytes);
    // One temporary directory lives as long as the test object and is shared by all slots; rows of
    // one data-driven slot reuse file names such as bad.tei, so each row overwrites the previous
    // row's file.
    QTemporaryDir dir_;
};

QString TstLayoutFiles::write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

void TstLayoutFiles::familyNames()
{
    // The expected names show the family rule: the data file's extension is exchanged (.tei to
    // .tec, .cxf, .Tfi) while the directory and base name stay; for KOTRAN.CFG the colour list
    // changes only the last character, CFG to CFc, which matches tei to tec.
    QCOMPARE(ColourList::fileName(QStringLiteral("DateVDaten/Buch.tei")), QStringLiteral("DateVDaten/Buch.tec"));
    QCOMPARE(ViewFile::fileName(QStringLiteral("DateVDaten/Buch.tei")), QStringLiteral("DateVDaten/Buch.cxf"));
    QCOMPARE(FilterRow::fileName(QStringLiteral("DateVDaten/Buch.tei")), QStringLiteral("DateVDaten/Buch.Tfi"));
    QCOMPARE(ColourList::fileName(QStringLiteral("KOTRAN.CFG")), QStringLiteral("KOTRAN.CFc"));
}

void TstLayoutFiles::colourList()
{
    ColourList list;
    GridFontSpec font;
    font.name = QStringLiteral("Arial");
    font.charset = 1;
    font.colour = GridColor::system(GridColor::WindowText);
    font.height = -13;
    font.size = 10;
    font.bold = true;
    font.underline = true;
    // The three colours after the two-colour flag become Color1 to Color3 in that order; 0xE6E6E6
    // is written in decimal, 230*65536 + 230*256 + 230 = 15132390, and the system colours appear
    // as negative numbers.
    list.setAll(false, GridColor::system(GridColor::Window), GridColor(0xE6E6E6), GridColor(0), font);
    // The font line is name;charset;colour;height;size;styles; with the style flags run together
    // and a trailing semicolon, and every line ends in CR LF.
    QCOMPARE(list.toText(), QStringLiteral("ColorON=0\r\nColor1=-16777211\r\nColor2=15132390\r\nColor3=0\r\n"
                                           "FONT=Arial;1;-16777208;-13;10;fsBoldfsUnderline;\r\n"));
    const QString path = dir_.filePath(QStringLiteral("x.tec"));
    QVERIFY(list.save(path));
    ColourList back;
    QVERIFY(back.load(path));
    // twoColor returns an optional: the written ColorON=0 comes back as a present false, while
    // badFilesReadAsNothing expects it to be empty after a bad file.
    QCOMPARE(back.twoColor(), std::optional<bool>(false));
    QCOMPARE(back.colour(QStringLiteral("Color2"))->resolve(), QColor(0xE6, 0xE6, 0xE6));
    QVERIFY(back.font()->bold && back.font()->underline && !back.font()->italic);
}

void TstLayoutFiles::fontSpec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("italic");
    QTest::newRow("complete") << "Tahoma;1;-16777208;-11;8;fsItalic;" << "Tahoma" << 8 << true;
    // Rows with no size or a non-numeric size expect an empty size, shown as -1 through value_or;
    // an unknown style such as fsStrikeout leaves italic unset.
    QTest::newRow("name-only") << "Courier New" << "Courier New" << -1 << false;
    // Only separators: every part is empty, so the name is empty and nothing else is set.
    QTest::newRow("empty-parts") << ";;;;;;" << "" << -1 << false;
    QTest::newRow("garbage-size") << "Arial;x;y;z;zehn;fsStrikeout" << "Arial" << -1 << false;
}

void TstLayoutFiles::fontSpec()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, italic);
    const GridFontSpec schrift = GridFontSpec::parse(text);
    QCOMPARE(schrift.name, name);
    QCOMPARE(schrift.size.value_or(-1), size);
    QCOMPARE(schrift.italic, italic);
    // A 12 pt font is the baseline: applyTo may change the point size only when the spec carries a
    // positive size, so rows without one keep 12.
    QFont font(QStringLiteral("Sans"), 12);
    schrift.applyTo(font);
    QCOMPARE(font.pointSize(), size > 0 ? size : 12);
}

void TstLayoutFiles::systemColours()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::ToolTipBase, QColor(4, 5, 6));
    // -16777211 is the number the colour list writes for GridColor::system(Window), and it
    // resolves through the given palette's Base role, not to a fixed RGB value.
    QCOMPARE(GridColor(-16777211).resolve(palette), QColor(1, 2, 3));
    // InfoBk resolves through ToolTipBase of the same palette.
    QCOMPARE(GridColor::system(GridColor::InfoBk).resolve(palette), QColor(4, 5, 6));
    QCOMPARE(GridColor(0x0000FF).resolve(), QColor(255, 0, 0));  // red is the low byte
    // fromRgb packs the other way round: red 0x12 lands in the low byte and blue 0x56 in the high
    // byte, giving 0x563412.
    QCOMPARE(GridColor::fromRgb(QColor(0x12, 0x34, 0x56)).value(), 0x563412);
    // Text that is not a number yields an empty result instead of a default colour.
    QVERIFY(!GridColor::fromText(QStringLiteral("rot")));
}

void TstLayoutFiles::viewColumn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("editKind");
    // Values split on #~ and ~#: field name, width, an alignment number, caption, a second
    // alignment number, the edit kind's class name, and the value kind.
    QTest::newRow("full") << "Soll#~60~#1#~Sollkonto#~1#~TcxCheckBoxProperties#~ftInteger" << "Soll" << 60
                          << "Sollkonto" << "TcxCheckBoxProperties";
    QTest::newRow("umlaut") << "Buchungstext#~300~#0#~Übersetztes Konto#~0#~#~" << "Buchungstext" << 300
                            << "Übersetztes Konto" << "";
    // A value cut off after the width still yields field and width; the missing parts stay empty.
    QTest::newRow("truncated") << "Brutto#~85~" << "Brutto" << 85 << "" << "";
    QTest::newRow("bare-field") << "Netto" << "Netto" << -1 << "" << "";
    // A non-numeric width is dropped while the parts after it are still read.
    QTest::newRow("width-garbage") << "Haben#~breit~#0#~H#~1#~#~" << "Haben" << -1 << "H" << "";
}

void TstLayoutFiles::viewColumn()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(int, width);
    QFETCH(QString, caption);
    QFETCH(QString, editKind);
    const ViewColumn c = ViewColumn::parse(value);
    QCOMPARE(c.fieldName, field);
    QCOMPARE(c.width.value_or(-1), width);
    QCOMPARE(c.caption.value_or(QString()), caption);
    QCOMPARE(c.editKind, editKind);
}

void TstLayoutFiles::viewFileRoundTrip()
{
    ViewLayout layout;
    // spalten entries are stored verbatim and must come back unchanged.
    layout.spalten = {QStringLiteral("Soll#~1"), QStringLiteral("Datum#~0")};
    ViewColumn soll;
    soll.fieldName = QStringLiteral("Soll");
    soll.width = 70;
    soll.headerAlignment = 1;
    soll.caption = QStringLiteral("Konto #1 ~ Größe");  // separators in a caption become blanks
    soll.alignment = 1;
    soll.editKind = EditKinds::checkBox();
    soll.valueKind = QStringLiteral("ftInteger");
    layout.columns = {soll};
    layout.summen = {QStringLiteral("Brutto")};
    layout.gruppen = {QStringLiteral("Soll"), QStringLiteral("Haben")};
    const QString path = dir_.filePath(QStringLiteral("rt.cxf"));
    QVERIFY(ViewFile::write(path, layout));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    // The writer emits the section header and VERSION=1 with CR LF line ends, the form the reader
    // requires.
    QVERIFY2(text.contains(QStringLiteral("[Qem_cxGRID]\r\nVERSION=1\r\n")), qPrintable(text));
    // Zusatz1 keys the first column; the caption loses its separator characters one for one, each
    // # and ~ becoming a space, hence two blanks before 1 and three after it.
    QVERIFY2(text.contains(QStringLiteral(
                 "Zusatz1=Soll#~70~#1#~Konto  1   Größe#~1#~TcxCheckBoxProperties#~ftInteger\r\n")),
             qPrintable(text));
    const auto back = ViewFile::read(path);
    QVERIFY(back);
    QCOMPARE(back->spalten, layout.spalten);
    QCOMPARE(back->columns.size(), 1);
    // The blanks survive reading; the separator characters are not restored.
    QCOMPARE(*back->columns[0].caption, QStringLiteral("Konto  1   Größe"));
    QCOMPARE(back->columns[0].valueKind, QStringLiteral("ftInteger"));
    QCOMPARE(back->summen, layout.summen);
    QCOMPARE(back->gruppen, layout.gruppen);
}

void TstLayoutFiles::viewFileOtherVersionIgnored_data()
{
    QTest::addColumn<QByteArray>("version");
    // Only VERSION=1 is accepted: a different number, no VERSION line or a non-numeric value makes
    // read return nothing, even though a valid column follows.
    QTest::newRow("2") << QByteArray("VERSION=2");
    QTest::newRow("missing") << QByteArray("");
    QTest::newRow("text") << QByteArray("VERSION=eins");
}

void TstLayoutFiles::viewFileOtherVersionIgnored()
{
    QFETCH(QByteArray, version);
    const QString path =
        write(QStringLiteral("v.cxf"), "[Qem_cxGRID]\r\n" + version + "\r\n[COLUMS]\r\nZusatz1=Soll#~60~#0#~S#~0#~#~\r\n");
    QVERIFY(!ViewFile::read(path));
}

void TstLayoutFiles::handWrittenViewFile()
{
    // Windows-1252 as an editor of the other platform saves it, an empty entry, a blank line.
    const QString path = write(QStringLiteral("h.cxf"),
                               "[qem_cxgrid]\nversion = 1\n\n[COLUMS]\nZusatz1=Buchungstext#~200~#0#~Text f\xFCr "
                               "Kunden#~0#~#~\nZusatz2=GibtEsNicht#~50~#0#~X#~0#~#~\n[SUMMEN]\nZusatz1=\n");
    // The reader must accept lower-case section and key names, spaces around '=', bare LF line
    // ends and a blank line.
    const auto layout = ViewFile::read(path);
    QVERIFY(layout);
    QCOMPARE(layout->columns.size(), 2);
    // The caption bytes are not valid UTF-8 and must still come out as the expected 'für'.
    QCOMPARE(*layout->columns[0].caption, QStringLiteral("Text für Kunden"));
    // A field name the grid does not know is kept as a column.
    QCOMPARE(layout->columns[1].fieldName, QStringLiteral("GibtEsNicht"));
    // An empty SUMMEN entry is not dropped; it is replaced by a name built from its key number,
    // Zusatz1 giving 'Zusatzfeld 1'.
    QCOMPARE(layout->summen, QStringList{QStringLiteral("Zusatzfeld 1")});
}

void TstLayoutFiles::columnFileRoundTrip()
{
    // Starts from the stock journal columns and changes title, width, visibility, edit kind and
    // order, so the equality check after reading covers each of these attributes.
    GridColumns columns = GridColumns::journal();
    columns[4].title = QStringLiteral("Text für Kunden");
    columns[4].width = 333;
    columns[2].visible = false;
    columns[1].editKind = EditKinds::dateEdit();
    // move(4, 0) puts the retitled column first; the list read back must keep that order.
    columns.move(4, 0);
    const QString path = dir_.filePath(QStringLiteral("Buch.tei"));
    QVERIFY(ColumnFile::write(path, columns));
    const auto back = ColumnFile::read(path);
    QVERIFY(back);
    QVERIFY(*back == columns);
}

void TstLayoutFiles::badFilesReadAsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row is fed to all four readers: no bytes, a cut-off object, arbitrary binary bytes, and
    // a well-formed array where an object is expected.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("{\"Spalten\":[{\"Feld\":\"Soll\",\"Br");
    // The explicit length 10 keeps the embedded zero byte and the bytes after it in the array.
    QTest::newRow("garbage") << QByteArray("\x00\xFF\x13garbage\x01\x02", 10);
    QTest::newRow("wrong-shape") << QByteArray("[1,2,3]");
}

void TstLayoutFiles::badFilesReadAsNothing()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!ColumnFile::read(write(QStringLiteral("bad.tei"), bytes)));
    QVERIFY(!FilterRow::read(write(QStringLiteral("bad.Tfi"), bytes)));
    QVERIFY(!ViewFile::read(write(QStringLiteral("bad.cxf"), bytes)));
    ColourList colours;
    // load's result is not checked; what counts is that a failed load leaves neither a two-colour
    // flag nor any colour set.
    colours.load(write(QStringLiteral("bad.tec"), bytes));
    QVERIFY(!colours.twoColor() && !colours.colour(QStringLiteral("Color1")));
    // A file that does not exist reads as nothing as well.
    QVERIFY(!ColumnFile::read(dir_.filePath(QStringLiteral("missing.tei"))));
}

void TstLayoutFiles::filterConditions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("filterText");
    QTest::addColumn<bool>("refused");
    // FieldKind is carried as int in the data table and cast back in filterConditions.
    const int text = int(FieldKind::Text), whole = int(FieldKind::Integer), number = int(FieldKind::Number),
              date = int(FieldKind::Date);
    // Input of only blanks gives no condition and no error.
    QTest::newRow("empty") << text << "  " << "" << QVariantList{} << "" << false;
    // Text input is a prefix match: the bound value is upper-cased with % appended and compared
    // with UPPER(F), while filterText keeps the typed case.
    QTest::newRow("text-prefix") << text << "mül" << "UPPER(F) LIKE ?" << QVariantList{"MÜL%"} << "F LIKE 'mül%'"
                                 << false;
    // After the leading =, each * becomes %, so the text matches anywhere; the quote is doubled
    // only in filterText, while the bound value carries it as typed.
    QTest::newRow("text-star") << text << "=*O'Neil*" << "UPPER(F) LIKE ?" << QVariantList{"%O'NEIL%"}
                               << "F LIKE '%O''Neil%'" << false;
    // Integer fields bind a double, 10001.0, and an operator typed in front is carried into the
    // SQL.
    QTest::newRow("account") << whole << "10001" << "F = ?" << QVariantList{10001.0} << "F = 10001" << false;
    QTest::newRow("account-greater") << whole << ">= 8400" << "F >= ?" << QVariantList{8400.0} << "F >= 8400" << false;
    // Letters inside a whole number refuse the input instead of being skipped.
    QTest::newRow("account-letters") << whole << "84x0" << "" << QVariantList{} << "" << true;
    // Number fields take a decimal comma; equality is tested within 0.005 rather than exactly,
    // while filterText shows a plain '=' with a decimal point.
    QTest::newRow("amount-comma") << number << "12,5" << "ABS(F - ?) < 0.005" << QVariantList{12.5} << "F = 12.5"
                                  << false;
    // Dots group thousands: '<1.234,50' gives 1234.5 under the typed operator.
    QTest::newRow("amount-grouped") << number << "<1.234,50" << "F < ?" << QVariantList{1234.5} << "F < 1234.5"
                                    << false;
    QTest::newRow("amount-letters") << number << "abc" << "" << QVariantList{} << "" << true;
    // Dates are typed day.month.year without leading zeros; the bound value is ISO, 2021-01-05,
    // and filterText is padded to 05.01.2021.
    QTest::newRow("date") << date << "5.1.2021" << "F = ?" << QVariantList{"2021-01-05"} << "F = '05.01.2021'" << false;
    // ISO input is refused rather than guessed.
    QTest::newRow("date-iso-refused") << date << "2021-01-05" << "" << QVariantList{} << "" << true;
}

void TstLayoutFiles::filterConditions()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, filterText);
    QFETCH(bool, refused);
    const FilterCondition c = FilterRow::condition(QStringLiteral("F"), QStringLiteral("Feld"), FieldKind(kind), typed);
    QCOMPARE(c.sql, sql);
    QCOMPARE(c.values, values);
    QCOMPARE(c.filterText, filterText);
    QCOMPARE(!c.error.isEmpty(), refused);
    // A refusal message must name the field by its caption in double quotes, Feld, not by its SQL
    // name F.
    if (refused)
        QVERIFY(c.error.contains(QStringLiteral("\"Feld\"")));
}

void TstLayoutFiles::editKinds()
{
    // Eleven edit kinds are listed; a class name not among them falls back to the default caption,
    // and classNameOf maps a caption back to its class name.
    QCOMPARE(EditKinds::all().size(), 11);
    QCOMPARE(EditKinds::captionOf(QStringLiteral("TcxTrackBarProperties")), QStringLiteral("Schieberegler"));
    QCOMPARE(EditKinds::captionOf(QStringLiteral("TcxUnbekannt")), QStringLiteral("Standard (empfohlen)"));
    QCOMPARE(EditKinds::classNameOf(QStringLiteral("Kalender")), EditKinds::dateEdit());
}

QTEST_GUILESS_MAIN(TstLayoutFiles)
#include "tst_layoutfiles.moc"
