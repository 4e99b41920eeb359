#pragma once
// The export mark: Export set to True on the bookings a writer has dealt with.
//
// exportMarkieren runs inside the caller's transaction (ExportFileSet::commit puts the marks
// and the record of its pending renames into one), so the marks of a run are set together
// with its files or not at all. Bookings of one period usually follow each other in key
// order: runs of consecutive keys are marked by one range each, the rest by lists of keys.
// Throws ExportError when the journal refuses a statement.

#include <QList>
#include <QSqlDatabase>

void exportMarkieren(const QSqlDatabase& journal, const QList<qint64>& buchNrs);
