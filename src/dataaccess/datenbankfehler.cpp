/*
 * Turns a QSqlError into a kind, the fields and value the driver names, and a German sentence. The
 * constructor joins the database and driver texts and tries the wordings of kWortlaute in table
 * order; the first match sets the kind and reads the named groups, and no match leaves the kind
 * Unbekannt. satz() builds the sentence from the kind, the first field and the value. It asks the
 * caller's Feldbenennung for captions, row names and values where the caller gives them. meldung()
 * stacks the caller's line, that sentence and the driver detail, one per line.
 */
#include "dataaccess/datenbankfehler.h"

#include "dataaccess/tqemconnection.h"

#include <QRegularExpression>
#include <QVector>

namespace {

using Art = Datenbankfehler::Art;

// One wording of a refusal by one of the drivers; named groups "feld" (a field, a list of
// fields or a table) and "wert" are taken when the wording has them.
struct Wortlaut {
    Art art;
    const char* muster;
};

// The order is the order of matching: the first entry whose pattern is found anywhere in the text
// wins, case-insensitively. The compiled patterns in the constructor are built in this same order,
// so index i there belongs to entry i here.
const Wortlaut kWortlaute[] = {
    // SQLite
    {Art::SchonVorhanden, R"(unique constraint failed: (?<feld>[^\n]+))"},
    {Art::Pflichtfeld, R"(not null constraint failed: (?<feld>\S+))"},
    {Art::FalscheArt, R"(datatype mismatch)"},
    {Art::Verweis, R"(foreign key constraint failed)"},
    {Art::Gesperrt, R"(database (?:table )?is locked)"},
    {Art::Schreibgeschuetzt, R"(readonly database)"},
    {Art::DatentraegerVoll, R"(database or disk is full)"},
    {Art::TabelleFehlt, R"(no such table: (?<feld>\S+))"},
    {Art::FeldFehlt, R"(no such column: (?<feld>\S+))"},
    // MariaDB / MySQL
    {Art::SchonVorhanden, R"(duplicate entry '(?<wert>[^']*)' for key)"},
    {Art::Pflichtfeld, R"(column '(?<feld>[^']+)' cannot be null)"},
    {Art::Pflichtfeld, R"(field '(?<feld>[^']+)' doesn't have a default value)"},
    {Art::ZuLang, R"(data too long for column '(?<feld>[^']+)')"},
    {Art::ZuGross, R"(out of range value for column '(?<feld>[^']+)')"},
    {Art::FalscheArt, R"(incorrect \w+ value: '(?<wert>[^']*)' for column (?<feld>[`'][^ ]+))"},
    {Art::Verweis, R"(a foreign key constraint fails)"},
    {Art::Gesperrt, R"(lock wait timeout|deadlock found)"},
    {Art::Schreibgeschuetzt, R"(read[- ]only)"},
    {Art::DatentraegerVoll, R"(the table '[^']*' is full|no space left)"},
    {Art::VerbindungWeg, R"(server has gone away|lost connection)"},
    {Art::TabelleFehlt, R"(table '(?<feld>[^']+)' doesn't exist)"},
    {Art::FeldFehlt, R"(unknown column '(?<feld>[^']+)')"},
    // SQL Server (ODBC)
    {Art::SchonVorhanden,
     R"((?:violation of (?:primary|unique) key constraint|cannot insert duplicate key)(?:.*duplicate key value is \((?<wert>[^)]*)\))?)"},
    {Art::Pflichtfeld, R"(cannot insert the value null into column '(?<feld>[^']+)')"},
    {Art::ZuLang, R"(string or binary data would be truncated)"},
    {Art::ZuGross, R"(arithmetic overflow)"},
    {Art::FalscheArt, R"(conversion failed)"},
    {Art::Verweis, R"(conflicted with the (?:foreign key|reference) constraint)"},
    {Art::VerbindungWeg, R"(communication link failure)"},
    {Art::TabelleFehlt, R"(invalid object name '(?<feld>[^']+)')"},
    {Art::FeldFehlt, R"(invalid column name '(?<feld>[^']+)')"},
    // Jet (ODBC)
    {Art::SchonVorhanden, R"(duplicate values in the index, primary key)"},
    {Art::Pflichtfeld, R"(field '(?<feld>[^']+)' cannot contain a null value)"},
    {Art::FalscheArt, R"(data type mismatch)"},
};

// "MWSTEIN.MWSTSATZ", "`db`.`t`.`f`" -> the field name alone.
QString ohneTabelle(QString name)
{
    // Example: " `db`.`t`.`f`" is trimmed, its backticks are removed to give "db.t.f", and the
    // part after the last dot, "f", is returned.
    name = name.trimmed();
    name.remove(QLatin1Char('`'));
    name.remove(QLatin1Char('\''));
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    return punkt >= 0 ? name.mid(punkt + 1) : name;
}

// Example: the SQLite text "T.A, T.B" is split at the commas and gives ["A", "B"]; the space after
// a comma is trimmed in ohneTabelle. A pattern without a "feld" group captures an empty string,
// which yields no fields.
QStringList felderAus(const QString& text, Art art)
{
    if (text.isEmpty())
        return {};
    // A missing table keeps its name as the driver gives it.
    if (art == Art::TabelleFehlt)
        return {text.trimmed().remove(QLatin1Char('`'))};
    QStringList felder;
    for (const QString& teil : text.split(QLatin1Char(',')))
        felder.append(ohneTabelle(teil));
    return felder;
}

// Example: ["A", "B", "C"] gives "A, B und C"; a single entry is returned as it is, and an empty
// list gives an empty string.
QString aufzaehlung(const QStringList& teile)
{
    if (teile.size() < 2)
        return teile.value(0);
    return QStringList(teile.mid(0, teile.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" und ")
        + teile.last();
}

}  // namespace

Datenbankfehler::Datenbankfehler(const QSqlError& error) : detail_(TQemConnection::ErrorText(error))
{
    // The newline between the two texts stops patterns such as [^\n]+ at the end of the database
    // text, so the driver text never ends up inside a captured field list.
    const QString text = error.databaseText() + QLatin1Char('\n') + error.driverText();
    // Compiled once per thread: a pattern object is not shared between threads.
    static thread_local const QVector<QRegularExpression> ausdruecke = [] {
        QVector<QRegularExpression> v;
        for (const Wortlaut& w : kWortlaute)
            v.append(QRegularExpression(QString::fromLatin1(w.muster), QRegularExpression::CaseInsensitiveOption));
        return v;
    }();
    for (qsizetype i = 0; i < ausdruecke.size(); ++i) {
        const Wortlaut& w = kWortlaute[i];
        const QRegularExpressionMatch m = ausdruecke[i].match(text);
        if (!m.hasMatch())
            continue;
        art_ = w.art;
        // The captured field text is empty when the pattern has no "feld" group, as in "datatype
        // mismatch", and the field list is then empty.
        felder_ = felderAus(m.captured(QStringLiteral("feld")), w.art);
        // Empty when the pattern has no "wert" group or when the optional group did not take part,
        // as in a SQL Server duplicate-key text without "duplicate key value is (...)".
        wert_ = m.captured(QStringLiteral("wert"));
        return;
    }
}

QString Datenbankfehler::satz(const Feldbenennung& b) const
{
    // Empty when the driver named no field; each case below then chooses a sentence that names no
    // field.
    const QString feld = felder_.value(0);
    auto titel = [&](const QString& f) {
        // The caller may leave titel unset or return an empty caption; in both cases the raw field
        // name is shown.
        const QString t = b.titel ? b.titel(f) : QString();
        return t.isEmpty() ? f : t;
    };
    const QString t = titel(feld);
    switch (art_) {
    case Art::Unbekannt:
        return {};
    case Art::SchonVorhanden: {
        // A composite unique key named by SQLite, such as "T.A, T.B", lists every caption: "... in
        // A und B ist schon vorhanden."
        if (felder_.size() > 1) {
            QStringList titelListe;
            for (const QString& f : felder_)
                titelListe.append(titel(f));
            return QStringLiteral("Ein Datensatz mit denselben Werten in %1 ist schon vorhanden.")
                .arg(aufzaehlung(titelListe));
        }
        // The driver's own value wins. The wert callback is asked only when the driver named no
        // value, a field is known and the callback is set, which is the SQLite case where only the
        // field is named.
        const QString wert = !wert_.isEmpty() || feld.isEmpty() || !b.wert ? wert_ : b.wert(feld);
        if (feld.isEmpty())
            return wert.isEmpty() ? QStringLiteral("Ein solcher Datensatz ist schon vorhanden.")
                                  : QStringLiteral("Der Wert %1 ist schon vorhanden.").arg(wert);
        // The eintrag callback may receive an empty value; when it returns nothing, the generic
        // subject with or without the value is used instead.
        QString eintrag = b.eintrag ? b.eintrag(feld, wert) : QString();
        if (eintrag.isEmpty())
            eintrag = wert.isEmpty() ? QStringLiteral("Dieser Wert im Feld %1").arg(t)
                                     : QStringLiteral("Der Wert %1 im Feld %2").arg(wert, t);
        return eintrag + QStringLiteral(" ist schon vorhanden.");
    }
    case Art::Pflichtfeld:
        return feld.isEmpty() ? QStringLiteral("Ein Pflichtfeld ist leer.")
                              : QStringLiteral("Das Feld %1 muss ausgefüllt werden.").arg(t);
    case Art::ZuLang:
        return feld.isEmpty() ? QStringLiteral("Ein Text ist zu lang für sein Feld.")
                              : QStringLiteral("Der Text im Feld %1 ist zu lang.").arg(t);
    case Art::ZuGross:
        return feld.isEmpty() ? QStringLiteral("Eine Zahl ist zu groß für ihr Feld.")
                              : QStringLiteral("Die Zahl im Feld %1 ist zu groß.").arg(t);
    case Art::FalscheArt:
        // Both the field and the value are needed for the specific sentence; the SQLite and Jet
        // texts carry neither, so they always get the generic sentence.
        if (feld.isEmpty() || wert_.isEmpty())
            return QStringLiteral("Ein Wert passt nicht zur Art seines Feldes (Zahl, Datum oder Text).");
        return QStringLiteral("Der Wert %1 passt nicht in das Feld %2.").arg(wert_, t);
    case Art::Verweis:
        return QStringLiteral("Der Datensatz hängt mit anderen Daten zusammen und kann so nicht geändert werden.");
    case Art::Gesperrt:
        return QStringLiteral("Die Datenbank ist gerade von einem anderen Programm gesperrt. Bitte versuchen Sie "
                              "es gleich noch einmal.");
    case Art::Schreibgeschuetzt:
        return QStringLiteral("Die Datenbank ist schreibgeschützt. Bitte prüfen Sie die Rechte an der Datei.");
    case Art::DatentraegerVoll:
        return QStringLiteral("Der Datenträger ist voll.");
    case Art::VerbindungWeg:
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen.");
    case Art::TabelleFehlt:
        // The table's raw name is used and not a field caption, since it names a table.
        return QStringLiteral("Die Tabelle %1 fehlt in der Datenbank.").arg(feld);
    case Art::FeldFehlt:
        return QStringLiteral("Das Feld %1 fehlt in der Tabelle.").arg(t);
    }
    // Every listed kind returns inside the switch, so only a value outside the listed kinds gets
    // here.
    return {};
}

// Example: with an unknown kind and detail "x", the result is two lines: was, then "(x)". The
// sentence line is left out whenever satz() is empty.
QString Datenbankfehler::meldung(const QString& was, const Feldbenennung& benennung) const
{
    QStringList zeilen{was};
    const QString s = satz(benennung);
    if (!s.isEmpty())
        zeilen.append(s);
    if (!detail_.isEmpty())
        zeilen.append(QLatin1Char('(') + detail_ + QLatin1Char(')'));
    return zeilen.join(QLatin1Char('\n'));
}
