#pragma once
// Checks a direct edit of a journal cell before it is stored, by the kind of the field in the
// journal table: whole numbers (accounts, voucher numbers) digits only and within the field's
// range, dates as dd.mm.yyyy, amounts with a decimal comma and at most two places ("1.234,50"),
// texts within the column's declared length. Each refusal is a German message naming the field.
//
// Call sequence: BuchungsEingabe eingabe(db, "Buchungen"); eingabe.pruefen(feld, titel, text)
// gives the refusal, or an empty text when the value may be stored. Fields it does not know
// are not checked.

#include <QHash>
#include <QSqlDatabase>
#include <QString>

class BuchungsEingabe {
public:
    enum class Art { Ganzzahl, Betrag, Datum, Text, Wahrheitswert, Sonstig };

    BuchungsEingabe() = default;
    BuchungsEingabe(const QSqlDatabase& db, const QString& tabelle);

    Art art(const QString& feld) const;
    // Declared text length, 0 when unbounded or unknown.
    int laenge(const QString& feld) const;
    QString pruefen(const QString& feld, const QString& titel, const QString& text) const;

    // For tests and other tables: declares a field.
    void setzen(const QString& feld, Art art, int laenge = 0);

private:
    struct Feld {
        Art art = Art::Sonstig;
        int laenge = 0;
    };
    QHash<QString, Feld> felder_;  // by upper-case name
};
