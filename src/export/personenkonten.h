#pragma once
// The personal accounts that the DATEV label and account files list, with their labels: the
// debit accounts above 9999 of the whole journal, then the credit accounts not yet listed,
// each with the first address of the active client whose FibuKontonummer it is (index Fibu,
// added to the address table when missing). An account without an address is only shown in
// status line 3 (" wurde nicht gefunden"). The label is SUCHBEGRIFF + " KNr:" + Nummer, or
// the dialog's template with its {FELD} placeholders filled ("eigenen Kontenbeschriftung").
//
// Call sequence: PersonenKonten(...).durchlaufen(konto, nachAbfrage): nachAbfrage() once after
// the debit accounts were read (the label file writes its column line there), then konto(nr,
// label) per account found, in order. Throws on error; the writer reports "(Konten)".
// Status lines as the label writers show them. Nothing is owned.

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class Feedback;
class QSqlRecord;
class StatusZeilen;
class WaWiNachschlag;
struct ExportOptionen;

class PersonenKonten {
public:
    using Ausgabe = std::function<void(qint64 konto, const QString& beschriftung)>;

    PersonenKonten(const QSqlDatabase& journal, WaWiNachschlag& wawi, const ExportOptionen& optionen,
                   Feedback& feedback, StatusZeilen& status);

    void durchlaufen(const Ausgabe& konto, const std::function<void()>& nachAbfrage = {});

private:
    QList<qint64> konten(const QString& sql);
    void pass(const Ausgabe& ausgabe, const QList<qint64>& konten, QSet<qint64>& erledigt, bool zweiterPass);
    QString beschriftung(const QSqlRecord& adresse) const;

    QSqlDatabase journal_;
    WaWiNachschlag& wawi_;
    const ExportOptionen& opt_;
    Feedback& feedback_;
    StatusZeilen& status_;
    bool indexGeprueft_ = false;
};
