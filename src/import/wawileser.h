#pragma once
// Reading and writing the merchandise-management database for the import with our own bound
// statements over the run's connection: whole small tables, rows of many keys at once (the
// positions, articles and addresses of a block of documents), and the few UPDATEs of the
// transfer flags and personal accounts. Every statement is announced to the connection
// (NoteStatement) and counted.
//
// Throws EQemDatabaseError with the server's message.

#include "import/laufzeit.h"
#include "import/platzhalter.h"
#include "import/zeilenleser.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

class TQemConnection;

namespace fibuimport {

class WaWiLeser {
public:
    explicit WaWiLeser(TQemConnection& verbindung);
    ~WaWiLeser();  // an open transaction is rolled back
    WaWiLeser(const WaWiLeser&) = delete;
    WaWiLeser& operator=(const WaWiLeser&) = delete;

    // One merchandise transaction for the writes of a block (the personal accounts given in it),
    // so that a SQLite file syncs once per block: begun by the first write, committed with the
    // block. Throws EQemDatabaseError.
    void transaktionBeginnen();
    void transaktionFestschreiben();
    bool inTransaktion() const { return transaktion_; }

    QVector<QSqlRecord> zeilen(const QString& sql, const QVariantList& werte = {});
    // Rows of `tabelle` whose `feld` is one of `schluessel`, in `ordnung` (SQL ORDER BY text).
    QVector<QSqlRecord> zeilenMit(const QString& tabelle, const QString& feld, const QVariantList& schluessel,
                                  const QString& ordnung = QString());
    // Walks the rows of a statement: `zeile` sees the query on each row (read it by position).
    void jedeZeile(const QString& sql, const QVariantList& werte, const std::function<void(const QSqlQuery&)>& zeile);
    // Typed rows of a statement that selects leser.spaltenliste().
    template <typename Zeile>
    QVector<Zeile> typisiert(const ZeilenLeser<Zeile>& leser, const QString& sql, const QVariantList& werte = {})
    {
        QVector<Zeile> ergebnis;
        jedeZeile(sql, werte, [&](const QSqlQuery& q) { ergebnis.append(leser.lesen(q)); });
        return ergebnis;
    }
    // Typed rows of leser's table whose `feld` is one of `schluessel`, in `ordnung`.
    template <typename Zeile>
    QVector<Zeile> typisiertMit(const ZeilenLeser<Zeile>& leser, const QString& feld, const QVariantList& schluessel,
                                const QString& ordnung = QString())
    {
        QVector<Zeile> ergebnis;
        jeBlock(leser.tabelle(), leser.spaltenliste(), feld, schluessel, ordnung,
                [&](const QSqlQuery& q) { ergebnis.append(leser.lesen(q)); });
        return ergebnis;
    }
    // Walks the typed rows of leser's table whose `feld` is one of `schluessel`, in `ordnung`.
    template <typename Zeile, typename F>
    void jedeZeileMit(const ZeilenLeser<Zeile>& leser, const QString& feld, const QVariantList& schluessel,
                      F&& zeile, const QString& ordnung = QString())
    {
        jeBlock(leser.tabelle(), leser.spaltenliste(), feld, schluessel, ordnung,
                [&](const QSqlQuery& q) { zeile(leser.lesen(q)); });
    }
    // Rows affected.
    int ausfuehren(const QString& sql, const QVariantList& werte);
    // Whether the merchandise database runs inside this process (SQLite): a statement costs no
    // round trip there, only its parsing.
    bool lokal() const;
    // One statement prepared once and executed for each row of values, all in one transaction of
    // the merchandise database (unless one is open already); counted as one statement. The
    // statement names its values by `platzhalter` (one row of them). The rows each execution
    // affected, -1 where the database refused it (its message in fehler[i]). Throws
    // EQemDatabaseError when the statement cannot be prepared or the transaction fails.
    QVector<int> jeZeileAusfuehren(const QString& sql, const Platzhalter& platzhalter,
                                   const QVector<QVariantList>& zeilen, QStringList& fehler);
    // The field names of a table (no statement on most drivers).
    QSqlRecord felder(const QString& tabelle);

    // Counts and times a statement sent by other means (the numbering query).
    template <typename F>
    auto gezaehlt(F&& senden)
    {
        Anweisungsuhr uhr(anweisungen_, serverNs_);
        return senden();
    }

    int serverType() const;
    qint64 anweisungen() const { return anweisungen_; }
    // Time spent waiting for the server (statements and fetching their rows), nanoseconds.
    qint64 serverZeitNs() const { return serverNs_; }

private:
    void jeBlock(const QString& tabelle, const QString& spalten, const QString& feld, const QVariantList& schluessel,
                 const QString& ordnung, const std::function<void(const QSqlQuery&)>& zeile);

    TQemConnection& verbindung_;
    qint64 anweisungen_ = 0;
    qint64 serverNs_ = 0;
    bool transaktion_ = false;
};

}  // namespace fibuimport
