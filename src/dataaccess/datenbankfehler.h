#pragma once
// A database error as a German sentence a bookkeeper can act on ("Der MwSt-Schlüssel 5 ist
// schon vorhanden."); the driver's own text stays available as detail. The drivers of SQLite,
// MariaDB, SQL Server and Jet word the same refusal differently: the kind, the fields and the
// value they name are read from their texts once here.
//
//   const Datenbankfehler f(model->lastError());
//   box.setText(was + "\n" + f.satz(benennung));   // satz() is empty when the kind is unknown
//   box.setDetailedText(f.detail());

#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

struct Feldbenennung {
    // The field's caption as the user sees it ("MWST-Satz"); empty: the field name.
    std::function<QString(const QString& feld)> titel;
    // The row the duplicate value names, as the subject of a sentence ("Der MwSt-Schlüssel 5");
    // empty: "Der Wert 5 im Feld MWSTSATZ".
    std::function<QString(const QString& feld, const QString& wert)> eintrag;
    // The value the refused row holds in a field (the SQLite driver names only the field).
    std::function<QString(const QString& feld)> wert;
};

class Datenbankfehler {
public:
    enum class Art {
        Unbekannt,
        SchonVorhanden,      // unique or primary key
        Pflichtfeld,         // NOT NULL
        ZuLang,              // text longer than the column
        ZuGross,             // number beyond the column's range
        FalscheArt,          // text where a number or date belongs
        Verweis,             // foreign key
        Gesperrt,            // held by another program or transaction
        Schreibgeschuetzt,
        DatentraegerVoll,
        VerbindungWeg,
        TabelleFehlt,
        FeldFehlt,
    };

    explicit Datenbankfehler(const QSqlError& error);

    Art art() const { return art_; }
    // Fields the driver names, without table ("MWSTSATZ").
    QStringList felder() const { return felder_; }
    // The value the driver names (MariaDB's and SQL Server's duplicate key).
    QString wert() const { return wert_; }
    // One German sentence, empty when the kind is not known.
    QString satz(const Feldbenennung& benennung = {}) const;
    // The driver's text.
    QString detail() const { return detail_; }
    // was, the sentence and the driver's text in parentheses, one per line: for message lines
    // that have no room for a separate detail.
    QString meldung(const QString& was, const Feldbenennung& benennung = {}) const;

private:
    Art art_ = Art::Unbekannt;
    QStringList felder_;
    QString wert_;
    QString detail_;
};
