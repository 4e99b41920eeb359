#pragma once
// The column file of a grid layout (the configuration file itself, Buch.tei for the journal):
// the classic grid's columns with field, title, width, alignments, edit kind and visibility,
// kept as JSON. Reading returns nullopt for a missing, truncated or garbage file and skips
// entries without a field name, so a bad file leaves the grid's columns as they are.

#include "grid/gridcolumns.h"

#include <optional>

class ColumnFile {
public:
    static std::optional<GridColumns> read(const QString& path);
    static bool write(const QString& path, const GridColumns& columns);
};
