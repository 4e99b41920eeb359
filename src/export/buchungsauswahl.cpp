#include "export/buchungsauswahl.h"

#include "export/exporterror.h"
#include "store/lokaledatenbank.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The first match wins. For example "DATETIME" gives Datum, "BIGINT" gives Ganzzahl,
// "DECIMAL(10,2)" gives Zahl (by "DEC") and "VARCHAR(40)" gives Text.
Buchungsauswahl::Art artAusDeklaration(const QString& declared)
{
    using A = Buchungsauswahl::Art;
    const QString d = declared.toUpper();
    if (d.contains(QLatin1String("BOOL")))
        return A::Schalter;
    if (d.contains(QLatin1String("DATE")))
        return A::Datum;
    if (d.contains(QLatin1String("INT")))
        return A::Ganzzahl;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA"))
        || d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("NUM"))
        || d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("CURR")))
        return A::Zahl;
    return A::Text;
}

// Year, month and day of "yyyy-MM-dd" when those eight places are all digits (the common
// case, read without the general number parser).
bool nurZiffern(const QString& text, int (&teile)[3])
{
    // The positions of the eight digits, skipping the dashes at 4 and 7. Places 0–3 accumulate
    // into the year, 5–6 into the month and 8–9 into the day; digits '0' then '3' give 0*10+0 = 0
    // and then 0*10+3 = 3.
    static constexpr int stellen[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        // This relies on the caller having checked that the text has at least ten characters.
        const char16_t c = text.at(stellen[i]).unicode();
        if (c < u'0' || c > u'9')
            return false;
        int& teil = teile[i < 4 ? 0 : i < 6 ? 1 : 2];
        teil = teil * 10 + (c - u'0');
    }
    return true;
}

QDate datumAusWert(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The journal's own form "yyyy-MM-dd" read directly; every row of an export passes here.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        int teile[3] = {0, 0, 0};
        if (nurZiffern(text, teile) && QDate::isValid(teile[0], teile[1], teile[2]))
            return QDate(teile[0], teile[1], teile[2]);
        // Reached when some of the eight places are not plain digits or the date is invalid. The
        // same three fields are tried with toInt, and if that fails too, the general parsers below
        // get the text.
        bool jOk = false, mOk = false, tOk = false;
        const int j = QStringView(text).left(4).toInt(&jOk);
        const int m = QStringView(text).mid(5, 2).toInt(&mOk);
        const int t = QStringView(text).mid(8, 2).toInt(&tOk);
        if (jOk && mOk && tOk && QDate::isValid(j, m, t))
            return QDate(j, m, t);
    }
    // Only the first ten characters are parsed, so a trailing time part such as "T10:00:00" is
    // ignored. "dd.MM.yyyy" is the second try.
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
    return d;
}

QString alsText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// An account number; a stored value that is no whole number leaves its text in roh.
qint64 kontoAusWert(const QVariant& v, QString& roh)
{
    // A NULL account reads as 0 and leaves roh empty. Text such as "12a" gives 0 and sets roh to
    // "12a", which the record writer then rejects by its text.
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        roh = v.toString();
    return ok ? n : 0;
}

}  // namespace

Buchungsauswahl::Buchungsauswahl(const QSqlDatabase& journal) : db_(journal), query_(journal) {}

QString Buchungsauswahl::buchungsSpalten(const QSqlDatabase& journal, bool mitUstSollKonto)
{
    // These are the fields buchung() reads. A name the table lacks is left out, and buchung() then
    // throws for it unless it is ValutaDatum or USTSollKonto.
    static const QStringList gebraucht{
        QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer"), QStringLiteral("Datum"), QStringLiteral("Soll"),
        QStringLiteral("Haben"), QStringLiteral("Buchungstext"), QStringLiteral("Brutto"), QStringLiteral("USTBetrag"),
        QStringLiteral("Kostenstelle1"), QStringLiteral("Kostenstelle2"), QStringLiteral("Auftrag"),
        QStringLiteral("ValutaDatum"), QStringLiteral("USTSollKonto")};
    QSet<QString> vorhanden;
    QSqlQuery info(journal);
    if (info.exec(QStringLiteral("PRAGMA table_info(") + TabelleBuchungen + QLatin1Char(')')))
        while (info.next())
            vorhanden.insert(info.value(1).toString().toUpper());
    QStringList spalten;
    for (const QString& name : gebraucht)
        if (vorhanden.contains(name.toUpper()) && (mitUstSollKonto || name != QLatin1String("USTSollKonto")))
            spalten << name;
    // A journal that cannot tell its columns: all of them, and the reader names what it lacks.
    return spalten.isEmpty() ? QStringLiteral("*") : spalten.join(QStringLiteral(", "));
}

QString Buchungsauswahl::statement(bool nurNeue, const QDate& von, const QDate& bis, const QString& spalten)
{
    const QString v = von.toString(Qt::ISODate);
    const QString b = bis.toString(Qt::ISODate);
    // The dates are ISO text and compare in date order. The nurNeue variant also takes rows whose
    // Export is NULL, which "Export<>True" alone would drop under SQL's NULL comparison.
    const QString bedingung = nurNeue
        ? QStringLiteral("WHERE ((Export<>True) OR (Export IS Null)) AND (Datum BETWEEN '") + v
              + QStringLiteral("' AND '") + b + QStringLiteral("')")
        : QStringLiteral("WHERE (Datum BETWEEN '") + v + QStringLiteral("' AND '") + b + QStringLiteral("')");
    return QStringLiteral("SELECT ") + spalten + QStringLiteral(" FROM Buchungen ") + bedingung
           + QStringLiteral(" ORDER BY Datum");
}

void Buchungsauswahl::oeffnen(const QString& sql)
{
    // Closing first drops the previous filter and error, so a filter has to be set again after
    // each oeffnen.
    schliessen();
    query_ = QSqlQuery(db_);
    // Set before exec, so the result can be read without the query keeping rows it has already
    // passed.
    query_.setForwardOnly(true);
    if (!query_.exec(sql)) {
        fehler_ = query_.lastError().text();
        // A driver may give an empty error text. The fixed message keeps fehler_ non-empty for
        // weiter() and for callers of fehler().
        if (fehler_.trimmed().isEmpty())
            fehler_ = QStringLiteral("Die Buchungsliste konnte nicht gelesen werden.");
        return;
    }
    offen_ = true;
    spaltenLesen();
}

void Buchungsauswahl::spaltenLesen()
{
    const QSqlRecord rec = query_.record();
    QHash<QString, QString> deklariert;
    QSqlQuery info(db_);
    // Declared types are matched to result columns by upper-cased name. A computed or aliased
    // column with no declaration falls back to the driver's field type in the switch below.
    if (info.exec(QStringLiteral("PRAGMA table_info(") + TabelleBuchungen + QLatin1Char(')'))) {
        while (info.next())
            deklariert.insert(info.value(1).toString().toUpper(), info.value(2).toString());
    }
    spalten_.clear();
    arten_.clear();
    for (int i = 0; i < rec.count(); ++i) {
        spalten_ << rec.fieldName(i);
        const QString decl = deklariert.value(rec.fieldName(i).toUpper());
        if (!decl.isEmpty()) {
            arten_ << artAusDeklaration(decl);
            continue;
        }
        switch (rec.field(i).metaType().id()) {
        case QMetaType::Bool: arten_ << Art::Schalter; break;
        case QMetaType::Int: case QMetaType::LongLong: arten_ << Art::Ganzzahl; break;
        case QMetaType::Double: arten_ << Art::Zahl; break;
        case QMetaType::QDate: case QMetaType::QDateTime: arten_ << Art::Datum; break;
        default: arten_ << Art::Text; break;
        }
    }
    // Each index is -1 when the result lacks that column. Required ones make buchung() throw only
    // when it is called.
    ix_ = {spalte("BuchNr"), spalte("Buchungsnummer"), spalte("Datum"), spalte("Soll"),
           spalte("Haben"), spalte("Buchungstext"), spalte("Brutto"), spalte("USTBetrag"),
           spalte("Kostenstelle1"), spalte("Kostenstelle2"), spalte("Auftrag"),
           spalte("ValutaDatum"), spalte("USTSollKonto")};
}

// A linear, case-insensitive search where the first of duplicate names wins. It runs only from
// spaltenLesen, once per statement, not once per row.
int Buchungsauswahl::spalte(const char* name) const
{
    for (int i = 0; i < spalten_.size(); ++i)
        if (spalten_.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Buchungsauswahl::filterSetzen(const QString& filter)
{
    // The old filter is removed first, so a filter that fails to parse leaves no filter active
    // rather than the previous one. A blank filter counts as success with no filter.
    filterAus();
    if (filter.trimmed().isEmpty())
        return true;
    try {
        FilterExpression f = FilterExpression::parse(filter);
        // bind needs the column names from oeffnen. Any std::exception from parse or bind returns
        // false, with filterAn_ still false.
        f.bind(spalten_);
        filter_ = std::move(f);
        filterAn_ = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Buchungsauswahl::filterAus()
{
    filter_ = FilterExpression();
    filterAn_ = false;
}

bool Buchungsauswahl::weiter()
{
    if (!offen_) {
        throw ExportError(fehler_.isEmpty() ? QStringLiteral("Die Buchungsliste ist nicht geöffnet.")
                                            : fehler_);
    }
    while (query_.next()) {
        // The filter reads values through wert, so it sees QDate and bool whatever form the driver
        // returns.
        if (!filterAn_ || filter_.matches([this](int c) { return wert(c); }))
            return true;
    }
    // next() returns false both at the end of the rows and on a driver error; lastError tells the
    // two apart.
    if (query_.lastError().isValid())
        throw ExportError(query_.lastError().text());
    return false;
}

void Buchungsauswahl::schliessen()
{
    filterAus();
    query_.finish();
    // With offen_ false, a later weiter() throws until oeffnen succeeds again.
    offen_ = false;
    fehler_.clear();
}

QVariant Buchungsauswahl::wert(int column) const
{
    const QVariant v = query_.value(column);
    // NULL is returned before conversion, so a NULL number or date stays NULL instead of becoming
    // 0 or an invalid QDate.
    if (v.isNull())
        return v;
    switch (art(column)) {
    case Art::Datum: return datumAusWert(v);
    case Art::Schalter: return v.toBool();
    case Art::Ganzzahl: return v.toLongLong();
    case Art::Zahl: return v.toDouble();
    case Art::Text: return v;
    }
    return v;
}

QDate Buchungsauswahl::datum(const QVariant& value)
{
    return datumAusWert(value);
}

ExtfBuchung Buchungsauswahl::buchung() const
{
    // A missing required field is reported by name on the first row read, not when the statement
    // is opened.
    const auto need = [](int column, const char* name) {
        if (column < 0)
            throw ExportError(QStringLiteral("Feld '%1' nicht gefunden").arg(QLatin1String(name)));
        return column;
    };
    ExtfBuchung b;
    b.buchNr = query_.value(need(ix_.buchNr, "BuchNr")).toLongLong();
    b.buchungsnummer = alsText(query_.value(need(ix_.buchungsnummer, "Buchungsnummer")));
    b.datum = datumAusWert(query_.value(need(ix_.datum, "Datum")));
    b.soll = kontoAusWert(query_.value(need(ix_.soll, "Soll")), b.sollRoh);
    b.haben = kontoAusWert(query_.value(need(ix_.haben, "Haben")), b.habenRoh);
    b.buchungstext = alsText(query_.value(need(ix_.buchungstext, "Buchungstext")));
    b.brutto = query_.value(need(ix_.brutto, "Brutto")).toDouble();
    b.ustBetrag = query_.value(need(ix_.ustBetrag, "USTBetrag")).toDouble();
    b.kostenstelle1 = alsText(query_.value(need(ix_.kostenstelle1, "Kostenstelle1")));
    b.kostenstelle2 = alsText(query_.value(need(ix_.kostenstelle2, "Kostenstelle2")));
    // A NULL or non-numeric order gives 0, which belegfeld2 treats as no order because it checks
    // auftrag > 0.
    b.auftrag = query_.value(need(ix_.auftrag, "Auftrag")).toInt();
    // Optional columns: when absent, these members keep the values ExtfBuchung starts with.
    if (ix_.ustSollKonto >= 0)
        b.ustSollKonto = query_.value(ix_.ustSollKonto).toLongLong();
    if (ix_.valutaDatum >= 0)
        b.valutaDatum = datumAusWert(query_.value(ix_.valutaDatum));
    return b;
}
