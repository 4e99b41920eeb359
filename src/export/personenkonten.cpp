/*
 * Collects the personal accounts (numbers above 9999) booked in the journal and hands each one,
 * with a label, to the caller's output function. durchlaufen() reads the distinct Soll accounts,
 * runs nachAbfrage and labels them in pass(), then does the same for the Haben accounts. pass()
 * ensures once per object that the WaWi index exists, fetches the addresses of its new accounts in
 * one call, and labels each account it finds. Failed queries are thrown as ExportError.
 */
#include "export/personenkonten.h"

#include "export/exporterror.h"
#include "export/exportoptionen.h"
#include "export/extfexport.h"
#include "export/extfformat.h"
#include "export/statuszeilen.h"
#include "export/wawinachschlag.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

PersonenKonten::PersonenKonten(const QSqlDatabase& journal, WaWiNachschlag& wawi, const ExportOptionen& optionen,
                               Feedback& feedback, StatusZeilen& status)
    : journal_(journal), wawi_(wawi), opt_(optionen), feedback_(feedback), status_(status)
{
}

void PersonenKonten::durchlaufen(const Ausgabe& konto, const std::function<void()>& nachAbfrage)
{
    status_.setzen(2, QStringLiteral("ermittele die Konten Soll"));
    status_.setzen(3, QStringLiteral("Start"));
    const QList<qint64> soll = konten(QStringLiteral("SELECT Soll AS Kontonummer FROM Buchungen WHERE (Soll>9999) GROUP BY SOLL"));
    status_.setzen(3, QStringLiteral("Ende"));
    if (nachAbfrage)
        nachAbfrage();
    // erledigt spans both passes, so an account booked on both sides is output once, in the Soll
    // pass.
    QSet<qint64> erledigt;
    erledigt.reserve(soll.size());
    pass(konto, soll, erledigt, false);
    status_.setzen(2, QStringLiteral("ermittele die Konten Haben"));
    status_.setzen(3, QStringLiteral("..."));
    const QList<qint64> haben = konten(QStringLiteral("SELECT Haben AS Kontonummer FROM Buchungen WHERE (Haben>9999) GROUP BY Haben"));
    erledigt.reserve(soll.size() + haben.size());
    pass(konto, haben, erledigt, true);
}

QList<qint64> PersonenKonten::konten(const QString& sql)
{
    QSqlQuery q(journal_);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw ExportError(q.lastError().text());
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

void PersonenKonten::pass(const Ausgabe& ausgabe, const QList<qint64>& liste, QSet<qint64>& erledigt,
                          bool zweiterPass)
{
    QList<qint64> neu;
    for (const qint64 konto : liste) {
        // Only the Haben pass skips known accounts; the Soll list is already distinct through
        // GROUP BY.
        if (zweiterPass && erledigt.contains(konto))
            continue;
        erledigt.insert(konto);
        neu << konto;
    }
    if (neu.isEmpty())
        return;
    // The index is checked at most once per object; a failure is reported to the user and
    // rethrown, which stops the run.
    if (!indexGeprueft_) {
        try {
            if (!wawi_.fibuIndexVorhanden()) {
                status_.setzen(3, QStringLiteral("erstelle neuen Index im Torvik"));
                wawi_.fibuIndexAnlegen();
            }
        } catch (const std::exception& e) {
            exportMelden(opt_, feedback_, kKeinZugriffAdressen + exportErrorText(e), MessageKind::Error);
            throw;
        }
        indexGeprueft_ = true;
    }
    const QHash<qint64, QSqlRecord> adressen = wawi_.adressen(opt_.aktivMandant, neu);
    for (const qint64 konto : neu) {
        const auto it = adressen.constFind(konto);
        // An account without an address record is named in the running status and gets no output.
        if (it == adressen.constEnd()) {
            status_.laufend(QString::number(konto) + QStringLiteral(" wurde nicht gefunden"));
            continue;
        }
        const QString automatisch = it->value(QStringLiteral("SUCHBEGRIFF")).toString() + QStringLiteral(" KNr:")
                                    + it->value(QStringLiteral("Nummer")).toString();
        status_.laufend(automatisch);
        // With eigeneBeschriftung the label comes from opt_.vorlage; otherwise it is SUCHBEGRIFF
        // followed by " KNr:" and the address number.
        ausgabe(konto, opt_.eigeneBeschriftung ? beschriftung(*it) : automatisch);
    }
}

QString PersonenKonten::beschriftung(const QSqlRecord& adresse) const
{
    // Template fields are looked up by column name in the address record: an unknown name gives
    // nullopt, a date is written as dd.MM.yyyy, and NULL gives an empty text.
    return ExtfFormat::beschriftungAusVorlage(opt_.vorlage, [&](const QString& name) -> std::optional<QString> {
        const int i = adresse.indexOf(name);
        if (i < 0)
            return std::nullopt;
        const QVariant v = adresse.value(i);
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return v.isNull() ? QString() : v.toString();
    });
}
