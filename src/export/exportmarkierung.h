#pragma once
// The export mark: Export set to True on the bookings a writer has dealt with.
//
// exportMarkieren runs inside the caller's transaction (ExportFileSet::commit puts the marks
// and the record of its pending renames into one), so the marks of a run are set together
// with its files or not at all. The bookings of a period are nearly all of the keys between
// its first and its last, written in date order: sorted, they form long runs of consecutive
// keys, each marked by one range; the rest go by lists of keys.
// Throws ExportError when the journal refuses a statement.

#include <QList>
#include <QSqlDatabase>

#include <utility>

// The keys of a run sorted and grouped: runs of consecutive keys long enough to be worth a
// range statement, and the keys outside them.
struct BuchNrGruppen {
    QList<std::pair<qint64, qint64>> bereiche;  // first and last key, both included
    QList<qint64> einzeln;
};
BuchNrGruppen buchNrGruppen(QList<qint64> buchNrs);

void exportMarkieren(const QSqlDatabase& journal, const QList<qint64>& buchNrs);
