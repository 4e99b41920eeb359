#pragma once
// Values of the export files appended straight to a line's bytes (code page 1252), without a
// string per field: a million bookings pass here. Each gives exactly the bytes of the string
// form named beside it. A line is a std::string: appending to it stays inline.

#include <QDate>
#include <QStringView>

#include <string>

namespace FeldBytes {

// QString::number(n).
void ganzzahl(std::string& out, qint64 n);
// ZahlZuText(stellen, wert): the decimals with a decimal comma.
void betrag(std::string& out, double wert, int stellen);
// QString::number(wert, 'g', 15) with a decimal comma: a number as the journal shows it.
void zahl(std::string& out, double wert);
// Two digits of n (0..99).
void zweiStellen(std::string& out, int n);
// "ddMM" of the date; nothing for an invalid one.
void ddmm(std::string& out, const QDate& datum);
// The characters as ZuAnsi converts them.
void text(std::string& out, QStringView text);

}  // namespace FeldBytes
