#pragma once
// Printing of a grid: the shown columns in shown order and widths (scaled to the page width),
// the titles on every page, then the rows as the grid shows them (group rows included), with
// the page number at the foot. Without report title. A list of more than maxRows() rows prints
// its first maxRows() rows and says so at the foot of the last page.

class QPrinter;
class TDBBGrid;

class GridPrint {
public:
    static int maxRows() { return 10000; }
    static void print(const TDBBGrid& grid, QPrinter* printer);
};
