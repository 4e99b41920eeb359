#pragma once
// The walk over the bookings of an EXTF export: the selection of the dialog (period, "nur neue
// Buchungen", filter), read block by block, with the orders of each block looked up in the
// merchandise-management database, and each booking handed on with the order as the booking
// line sees it (ExtfAuftragsStand). The check of the field rules and the writer walk the same
// rows in the same order.
//
// Call sequence: ExtfDurchlauf(...).durchlaufen(besuch). The filter warning goes to feedback
// when filterMelden is set (once per run). Errors of the journal or the lookups throw.
// Time spent reading, looking up and in besuch is added to phasen. Nothing is owned.

#include "export/extfformat.h"

#include <QSqlDatabase>

#include <functional>

class Feedback;
class WaWiNachschlag;
struct ExportOptionen;

// Time the booking loop spent per phase, in nanoseconds: reading the journal, looking up the
// orders, building and writing the lines, committing the marks (with the flush before).
// protokoll: what the run spent on being all-or-nothing (ExportFileSet::protokollNs), most of
// it within marken.
struct ExtfPhasen {
    qint64 lesen = 0;
    qint64 auftraege = 0;
    qint64 zeilen = 0;
    qint64 marken = 0;
    qint64 protokoll = 0;
};


class ExtfDurchlauf {
public:
    using Besuch = std::function<void(const ExtfBuchung& buchung, const ExtfAuftragsStand& stand)>;

    // mitUstSollKonto: the bookings carry their VAT debit account (the fixed-record formats
    // need it, EXTF does not).
    ExtfDurchlauf(const QSqlDatabase& journal, WaWiNachschlag& wawi, const ExportOptionen& optionen,
                  Feedback& feedback, ExtfPhasen& phasen, bool mitUstSollKonto = false);

    void durchlaufen(const Besuch& besuch, bool filterMelden);

private:
    QSqlDatabase journal_;
    WaWiNachschlag& wawi_;
    const ExportOptionen& opt_;
    Feedback& feedback_;
    ExtfPhasen& phasen_;
    bool mitUstSollKonto_;
};
