/*
 * Checks that a typed statement only reads, and returns the German reason for refusing it, or an
 * empty string when it is accepted. ohneTexteUndKommentare first turns quoted texts and names into
 * " x " and comments into a space. leseabfrageFehler then checks the remaining words in three
 * steps: an allowed first word, no ";" left after the trailing ones are stripped, and no writing
 * keyword anywhere.
 */
#include "dataaccess/leseabfrage.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The statement with texts, quoted names and comments blanked out, so only SQL words remain.
QString ohneTexteUndKommentare(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        // A "--" comment runs to the line end. The newline itself is skipped by the loop's ++i, so
        // "SELECT 1 -- x\nFROM t" keeps only one space in its place.
        if (c == u'-' && next == u'-') {
            while (i < sql.size() && sql.at(i) != u'\n')
                ++i;
            out += u' ';
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype ende = sql.indexOf(QLatin1String("*/"), i + 2);
            i = ende < 0 ? sql.size() : ende + 1;
            out += u' ';
            continue;
        }
        const QChar schluss = c == u'\'' ? u'\'' : c == u'"' ? u'"' : c == u'`' ? u'`' : c == u'[' ? u']' : QChar();
        if (!schluss.isNull()) {
            ++i;
            while (i < sql.size()) {
                if (sql.at(i) == schluss) {
                    // Two quotes in a row, as in 'it''s', stay inside the text. "]" has no such
                    // escape, so the first "]" always closes a bracketed name. An unclosed quote
                    // runs to the end.
                    if (i + 1 < sql.size() && sql.at(i + 1) == schluss && schluss != u']') {
                        i += 2;  // doubled quote inside the text
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // The spaces keep quoted parts apart from the neighbouring words, so "SELECT'a'FROM"
            // still splits into words. A quoted name such as "DELETE" can no longer match the
            // keyword pattern.
            out += QLatin1String(" x ");
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

QString leseabfrageFehler(const QString& sql)
{
    static const QStringList lesend = {"SELECT", "WITH", "SHOW", "DESCRIBE", "DESC", "EXPLAIN"};
    static const QRegularExpression schreibend(
        QStringLiteral("\\b(INSERT|UPDATE|DELETE|REPLACE|MERGE|UPSERT|INTO|CREATE|DROP|ALTER|TRUNCATE|RENAME|"
                       "GRANT|REVOKE|ATTACH|DETACH|VACUUM|REINDEX|PRAGMA|CALL|EXEC|EXECUTE|HANDLER|LOAD|"
                       "LOCK|UNLOCK|SET|COMMIT|ROLLBACK|BEGIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString woerter = ohneTexteUndKommentare(sql).trimmed();
    if (woerter.isEmpty())
        return QStringLiteral("Es wurde keine Anweisung eingegeben.");
    // The first word ends at whitespace or "(", and empty sections are skipped. So "(select 1)"
    // and "select(1)" both give "SELECT".
    const QString erstes = woerter.section(QRegularExpression(QStringLiteral("[\\s(]+")), 0, 0,
                                           QString::SectionSkipEmpty).toUpper();
    if (!lesend.contains(erstes))
        return QStringLiteral("Hier sind nur Abfragen erlaubt (SELECT); \"%1\" wurde nicht ausgeführt.").arg(erstes);
    QString rest = woerter;
    // Trailing semicolons and spaces are allowed, so "SELECT 1 ; ;" counts as one statement. Any
    // ";" that remains means a second statement.
    while (rest.endsWith(u';') || rest.endsWith(u' '))
        rest.chop(1);
    if (rest.contains(u';'))
        return QStringLiteral("Hier ist nur eine einzelne Abfrage erlaubt; die Anweisungen wurden nicht ausgeführt.");
    // The keyword may appear anywhere in the statement, for example "SELECT * INTO t2 FROM t"
    // matches INTO, or a WITH that ends in DELETE.
    const QRegularExpressionMatch treffer = schreibend.match(rest);
    if (treffer.hasMatch())
        return QStringLiteral("Die Abfrage enthält \"%1\" und würde Daten ändern; sie wurde nicht ausgeführt.")
            .arg(treffer.captured(1).toUpper());
    return {};
}
