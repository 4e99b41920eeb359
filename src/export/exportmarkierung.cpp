/*
 * Sets Export=1 on a run's bookings with few statements. buchNrGruppen sorts and deduplicates the
 * keys, then splits them into ranges of at least 16 consecutive keys and single keys.
 * exportMarkieren marks each range with one BETWEEN statement and the single keys in IN lists of
 * up to 500 placeholders.
 */
#include "export/exportmarkierung.h"

#include "export/exporterror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kJeAnweisung = 500;
constexpr int kMindestBereich = 16;  // consecutive keys marked by one range

QString anweisung(int n)
{
    QStringList marks;
    marks.reserve(n);
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("UPDATE Buchungen SET Export=1 WHERE BuchNr IN (") + marks.join(QLatin1Char(','))
           + QLatin1Char(')');
}

void ausfuehren(QSqlQuery& q)
{
    if (!q.exec())
        throw ExportError(q.lastError().text());
}

void vorbereiten(QSqlQuery& q, const QString& sql)
{
    if (!q.prepare(sql))
        throw ExportError(q.lastError().text());
}

}  // namespace

// Example: {5,3,4,3} plus 100 to 115 becomes 3,4,5,100..115. The run 3 to 5 has three keys and
// goes to einzeln; 100 to 115 has sixteen and becomes the range (100,115). Empty input gives two
// empty lists.
BuchNrGruppen buchNrGruppen(QList<qint64> alle)
{
    std::sort(alle.begin(), alle.end());
    alle.erase(std::unique(alle.begin(), alle.end()), alle.end());
    BuchNrGruppen g;
    for (qsizetype i = 0; i < alle.size();) {
        qsizetype j = i + 1;
        while (j < alle.size() && alle.at(j) == alle.at(j - 1) + 1)
            ++j;
        if (j - i >= kMindestBereich)
            g.bereiche.append({alle.at(i), alle.at(j - 1)});
        else
            g.einzeln.append(alle.mid(i, j - i));
        i = j;
    }
    return g;
}

void exportMarkieren(const QSqlDatabase& journal, const QList<qint64>& alle)
{
    const BuchNrGruppen gruppen = buchNrGruppen(alle);
    const QList<qint64>& keys = gruppen.einzeln;
    QSqlQuery bereich(journal);
    vorbereiten(bereich, QStringLiteral("UPDATE Buchungen SET Export=1 WHERE BuchNr BETWEEN ? AND ?"));
    for (const auto& [erste, letzte] : gruppen.bereiche) {
        bereich.bindValue(0, erste);
        bereich.bindValue(1, letzte);
        ausfuehren(bereich);
    }
    QSqlQuery voll(journal);
    // Chunks of exactly 500 keys share this one prepared statement. A shorter last chunk, e.g. the
    // 200 left of 1200 keys, is prepared anew in rest; with fewer than 500 keys voll is never
    // prepared.
    if (keys.size() >= kJeAnweisung)
        vorbereiten(voll, anweisung(kJeAnweisung));
    for (qsizetype start = 0; start < keys.size(); start += kJeAnweisung) {
        const qsizetype n = std::min<qsizetype>(kJeAnweisung, keys.size() - start);
        QSqlQuery rest(journal);
        QSqlQuery& q = n == kJeAnweisung ? voll : rest;
        if (n != kJeAnweisung)
            vorbereiten(q, anweisung(static_cast<int>(n)));
        for (qsizetype k = 0; k < n; ++k)
            q.bindValue(static_cast<int>(k), keys.at(start + k));
        ausfuehren(q);
    }
}
