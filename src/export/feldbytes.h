#pragma once
// Values of the export files appended straight to a line's bytes (code page 1252), without a
// string per field: a million bookings pass here. Each gives exactly the bytes of the string
// form named beside it.

#include <QByteArray>
#include <QDate>
#include <QStringView>

namespace FeldBytes {

// QString::number(n).
void ganzzahl(QByteArray& out, qint64 n);
// ZahlZuText(stellen, wert): the decimals with a decimal comma.
void betrag(QByteArray& out, double wert, int stellen);
// QString::number(wert, 'g', 15) with a decimal comma: a number as the journal shows it.
void zahl(QByteArray& out, double wert);
// Two digits of n (0..99).
void zweiStellen(QByteArray& out, int n);
// "ddMM" of the date; nothing for an invalid one.
void ddmm(QByteArray& out, const QDate& datum);
// The characters as ZuAnsi converts them.
void text(QByteArray& out, QStringView text);

}  // namespace FeldBytes
