#pragma once
// What an import run wrote, as text: the rows of a few statements, one line per row, values
// joined by '|', to compare two versions of the program on the same data (--dump of the import
// benchmarks).

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>

#include <utility>

// Each statement on its database; false when the file cannot be written.
inline bool tabellenAusgeben(const QString& datei, const QList<std::pair<QSqlDatabase, QString>>& abfragen)
{
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    for (const auto& [db, sql] : abfragen) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            out << "FEHLER " << q.lastError().text() << "\n";
            continue;
        }
        while (q.next()) {
            QStringList w;
            for (int i = 0; i < q.record().count(); ++i)
                w << q.value(i).toString();
            out << w.join(QLatin1Char('|')) << "\n";
        }
    }
    return true;
}
