#pragma once
// The split number of settlement bookings and single payments: a counter that lives as long as
// the program (shared by every import run of the process) and the current split number.
//
// A settlement whose open amount is split over at least one slot, and a document posting of two
// or more slots, take the counter's value as current split number and advance the counter; a
// settlement without remainder sets it to 0. Payments carry the current split number as the last
// settlement or posting left it. The booking writer stores it only when it is above 0.

namespace fibuimport {

class SplittZaehler {
public:
    // The process's counter, used by the import runs unless a test gives its own.
    static SplittZaehler& programm();

    // Current split number := counter, counter + 1; returns the new current split number.
    int ziehen() { return aktuell_ = zaehler_++; }
    void zuruecksetzenAuf0() { aktuell_ = 0; }
    int aktuell() const { return aktuell_; }

    // Kept before a block of documents and restored when the block is posted again.
    struct Stand {
        int zaehler = 0;
        int aktuell = 0;
    };
    Stand stand() const { return {zaehler_, aktuell_}; }
    void zuruecksetzen(const Stand& s)
    {
        zaehler_ = s.zaehler;
        aktuell_ = s.aktuell;
    }

private:
    int zaehler_ = 0;
    int aktuell_ = 0;
};

}  // namespace fibuimport
