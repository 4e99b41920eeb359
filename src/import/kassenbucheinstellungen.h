#pragma once
// The settings of the cash-book import, registry string values in the section Verzeichnis under
// Einstellungen, or in its sub-section named after the registry configuration of the command
// line (the first parameter when it does not begin with "-"). The cash-book dialog loads them
// when it is shown and saves them when it closes; the unattended cash-book run and the journal's
// take-back of a cash-book booking read them.

#include <QDate>
#include <QString>

namespace fibuimport {

struct KassenbuchEinstellungen {
    QString tabelle;                      // Kassenbuch_Imp: the cash-book table chosen last
    QString konto = QStringLiteral("0");  // Kassenbuch_Konto: the cash account
    QDate von;                            // Kassenbuch_von: start of the last period (written only)
    QDate bis;                            // Kassenbuch_bis: end of the last period; invalid when none

    // "Verzeichnis", or "Verzeichnis\" + the registry configuration of the command line.
    static QString abschnitt();
    static KassenbuchEinstellungen laden();
    void speichern() const;

    // The cash account as a number (TextZuGanzzahl of Kassenbuch_Konto).
    int kasse() const;
    // Kassenbuch_bis, today when none is stored.
    QDate bisOderHeute() const;
};

// A date as the registry keeps it (dd.MM.yyyy; also d.M.yyyy, dd.MM.yy and ISO read back);
// invalid for any other text.
QDate datumAusEinstellung(const QString& text);
QString datumFuerEinstellung(const QDate& datum);

}  // namespace fibuimport
