/*
 * Carries out the journal's delete rules and search on the local database, asking and reporting
 * through Feedback. Loeschen opens a local transaction in which TBL_BuchungBeforeDelete may delete
 * the other bookings of the same transaction before the booking itself goes. Any failure leaves
 * the transaction unfinished, so everything rolls back. The maintenance flag set by Wartungsmodus
 * tells TBL_BuchungBeforeDelete to let deletes pass without asking, during its own deletes and
 * during Action_DeleteExport.
 */
#include "shell/journal/tfm_buchunglogic.h"

#include "dataaccess/datenbankfehler.h"
#include "dataaccess/eqemdatabaseerror.h"
#include "store/einstellungen.h"
#include "store/feedback.h"
#include "store/texte.h"
#include "store/zahlen.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <stdexcept>

namespace {

// Why the journal refused, in words, with the driver's text in parentheses.
std::string fehlerText(const QSqlError& error)
{
    const Datenbankfehler fehler(error);
    const QString satz = fehler.satz();
    // With an empty sentence only the detail is returned; otherwise the result reads
    // "sentence\n(detail)".
    return (satz.isEmpty() ? fehler.detail() : satz + QStringLiteral("\n(") + fehler.detail() + QLatin1Char(')'))
        .toStdString();
}

// A local transaction that rolls back unless committed.
class LokaleTransaktion {
public:
    // open_ records whether the transaction really began; if not, the destructor attempts no
    // rollback and commit() does nothing.
    explicit LokaleTransaktion(QSqlDatabase& db) : db_(db), open_(db.transaction()) {}
    ~LokaleTransaktion()
    {
        if (open_)
            db_.rollback();
    }
    void commit()
    {
        if (open_ && !db_.commit())
            throw std::runtime_error(fehlerText(db_.lastError()));
        // Once committed, the destructor no longer rolls back.
        open_ = false;
    }

private:
    QSqlDatabase& db_;
    bool open_;
};

// Resets the maintenance flag on every way out.
class Wartungsmodus {
public:
    explicit Wartungsmodus(bool& flag) : flag_(flag) { flag_ = true; }
    ~Wartungsmodus() { flag_ = false; }

private:
    bool& flag_;
};

QString allgemeineZahl(double value)
{
    // Fifteen significant digits in 'g' form; toUpper only turns an exponent's "e" into "E", e.g.
    // 12.5 gives "12.5" and 1e20 gives "1E+20".
    return QString::number(value, 'g', 15).toUpper();
}

}  // namespace

TFM_BuchungLogic::TFM_BuchungLogic(const QSqlDatabase& local, Feedback& feedback)
    : local_(local), feedback_(&feedback)
{
}

QString TFM_BuchungLogic::SuchStatement(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // When TextZuZahl gives 0, only the text condition is built, so searching for "0" never
    // matches amounts.
    const double n = TextZuZahl(t);
    QString s = GrossMitUmlaut(text).trimmed();
    // A quote in the text is doubled, e.g. a'b becomes a''b inside the literal.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString sql = QStringLiteral("SELECT * FROM BUCHUNGEN ")
        + QStringLiteral("WHERE (UPPER(Buchungstext) LIKE ") + QLatin1Char('\'') + QLatin1Char('%') + s
        + QLatin1Char('%') + QLatin1Char('\'') + QLatin1Char(')');
    if (n != 0) {
        const QString g = allgemeineZahl(Runden(2, n));
        sql += QStringLiteral(" OR (Buchungsnummer Like ") + QLatin1Char('\'') + QLatin1Char('%') + g
            + QLatin1Char('%') + QLatin1Char('\'') + QLatin1Char(')');
        sql += QStringLiteral(" OR (Soll=") + g + QLatin1Char(')');
        sql += QStringLiteral(" OR (Haben=") + g + QLatin1Char(')');
        sql += QStringLiteral(" OR (Brutto=") + g + QLatin1Char(')');
    }
    return sql;
}

int TFM_BuchungLogic::programmArt() const
{
    // A negative value (the initial -1) means none was set, so the setting is read again on each
    // call.
    return programmArt_ >= 0 ? programmArt_ : einstellungen().Qem_Programm;
}

bool TFM_BuchungLogic::Loeschen(qint64 buchNr)
{
    QSqlQuery read(local_);
    read.prepare(QStringLiteral("SELECT * FROM Buchungen WHERE BuchNr = ?"));
    read.addBindValue(buchNr);
    // A failed query and a missing booking both return false without a message.
    if (!read.exec() || !read.next())
        return false;
    const QSqlRecord b = read.record();
    // The read is released before the transaction begins.
    read.finish();
    try {
        LokaleTransaktion transaktion(local_);
        // On false the transaction object's destructor rolls back whatever the rules already
        // deleted.
        if (!TBL_BuchungBeforeDelete(b))
            return false;
        loescheBuchung(buchNr);
        transaktion.commit();
        return true;
    } catch (const std::exception&) {
        feedback_->message(MeldungNichtGeloescht, MessageKind::Error);
        return false;
    }
}

bool TFM_BuchungLogic::TBL_BuchungBeforeDelete(const QSqlRecord& b)
{
    // Exported bookings, and every call during maintenance mode, pass without questions.
    if (wartung_ || b.value(QStringLiteral("Export")).toBool())
        return true;
    // Answering no here still allows the delete; only the merchandise side and the other bookings
    // are left alone.
    if (!feedback_->ask(FrageWaWi, true))
        return true;
    try {
        if (!feedback_->ask(FrageVorgang, true))
            throw EAbort();
        const int prgNr = b.value(QStringLiteral("PrgNr")).toInt();
        if (prgNr != programmArt()) {
            feedback_->message(MeldungAnderesProgramm, MessageKind::Warning);
            throw EAbort();
        }
        const int auftrag = b.value(QStringLiteral("Auftrag")).toInt();
        // Column 0 is taken as the booking number.
        const qint64 buchNr = b.value(0).toLongLong();
        // From here until return or throw, the flag stays set.
        Wartungsmodus wartung(wartung_);
        QSqlQuery vorgang(local_);
        vorgang.setForwardOnly(true);
        const QString sql = QStringLiteral("SELECT * FROM Buchungen WHERE (PrgNr=") + QString::number(prgNr)
            + QStringLiteral(") AND (Auftrag=") + QString::number(auftrag) + QLatin1Char(')');
        if (!vorgang.exec(sql))
            throw std::runtime_error(fehlerText(vorgang.lastError()));
        QVector<qint64> andere;
        while (vorgang.next()) {
            const qint64 k = vorgang.value(0).toLongLong();
            // The booking itself is left out, because Loeschen deletes it after this returns.
            if (k != buchNr)
                andere.append(k);
        }
        vorgang.finish();
        // The other bookings go only when their source was found and released.
        if (Vorgang_back(auftrag)) {
            for (qint64 k : andere)
                loescheBuchung(k);
        }
        return true;
    } catch (const EQemDatabaseError& error) {
        // Every catch reports and returns false, so Loeschen's transaction rolls back.
        feedback_->message(MeldungNichtGeloescht + QStringLiteral("\r") + error.message(), MessageKind::Error);
    } catch (const EAbort&) {
        feedback_->message(MeldungNichtGeloescht, MessageKind::Error);
    } catch (const std::exception& error) {
        feedback_->message(MeldungNichtGeloescht + QStringLiteral("\r") + QString::fromStdString(error.what()),
                          MessageKind::Error);
    }
    return false;
}

bool TFM_BuchungLogic::Vorgang_back(int auftrag)
{
    if (!wawi_)
        throw EQemDatabaseError(QStringLiteral("Keine Verbindung zur Warenwirtschaft"));
    // A negative number denotes a cash-book entry: -42 goes to KassenbuchZuruecknehmen(42), 42 to
    // BelegZuruecknehmen(42).
    return auftrag < 0 ? wawi_->KassenbuchZuruecknehmen(-auftrag) : wawi_->BelegZuruecknehmen(auftrag);
}

void TFM_BuchungLogic::loescheBuchung(qint64 buchNr)
{
    QSqlQuery del(local_);
    del.prepare(QStringLiteral("DELETE FROM Buchungen WHERE BuchNr = ?"));
    del.addBindValue(buchNr);
    // Throwing lets the enclosing transaction roll back.
    if (!del.exec())
        throw std::runtime_error(fehlerText(del.lastError()));
}

int TFM_BuchungLogic::Action_DeleteExport()
{
    // The flag is set before the question and stays set until return.
    Wartungsmodus wartung(wartung_);
    if (!feedback_->ask(FrageExportLoeschen, true))
        return 0;
    try {
        LokaleTransaktion transaktion(local_);
        QSqlQuery walk(local_);
        walk.setForwardOnly(true);
        // All numbers are collected and the walk is finished before the first delete, so the
        // deletes do not run while the result is still being read.
        if (!walk.exec(QStringLiteral("SELECT BuchNr, Export FROM Buchungen ORDER BY BuchNr DESC")))
            throw std::runtime_error(fehlerText(walk.lastError()));
        QVector<qint64> exportiert;
        while (walk.next()) {
            if (walk.value(1).toBool())
                exportiert.append(walk.value(0).toLongLong());
        }
        walk.finish();
        for (qint64 k : exportiert)
            loescheBuchung(k);
        transaktion.commit();
        // On any error nothing is committed, and 0 is returned.
        return int(exportiert.size());
    } catch (const std::exception& error) {
        feedback_->message(MeldungNichtGeloescht + QStringLiteral("\r") + QString::fromStdString(error.what()),
                          MessageKind::Error);
        return 0;
    }
}
