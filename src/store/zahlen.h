#pragma once
// Number conversions every engine uses: the one tolerant text-to-number conversion, rounding
// of amounts, number-to-text in the German form.
//
// TextZuZahl accepts what users and the merchandise-management data write ("7,50",
// "1.234,56", "12.5", "1e3"); TextZuGanzzahl truncates its result toward zero. Runden adds
// 0.005 before rounding half to even, whatever the sign (Runden(2, -2.345) is -2.34).

#include <QString>

#include <optional>

double TextZuZahl(const QString& text);
int TextZuGanzzahl(const QString& text);
// places: decimal places, clamped to 0..28.
double Runden(int places, double value);
// value with `places` decimals, decimal comma, no thousands separator ("1234,50").
QString ZahlZuText(int places, double value);
int Maximum(int a, int b);

// A whole number as the journal and the merchandise database hold it (accounts, address and
// document numbers), truncated toward zero; nothing when the value is not finite or does not fit
// the type. Every conversion of a read value to an integer goes through these, never a bare cast.
std::optional<qint64> GanzzahlAus(double wert);
std::optional<int> Int32Aus(double wert);
// Largest amount the journal and the DATEV formats hold: 10 integer digits, 2 decimals.
inline constexpr double kGroesterBetrag = 9999999999.99;
// Finite and within kGroesterBetrag either side.
bool BetragDarstellbar(double betrag);
