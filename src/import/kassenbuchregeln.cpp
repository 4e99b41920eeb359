#include "import/kassenbuchregeln.h"

#include "import/feldwerte.h"
#include "import/mwsteintabelle.h"
#include "import/mwsttabelle.h"
#include "import/steuerregeln.h"
#include "store/zahlen.h"

#include <QSqlDatabase>

#include <algorithm>

namespace fibuimport {

Spaltenplan<KassenbuchEintrag> kassenbuchPlan(const QString& schluesselFeld)
{
    using E = KassenbuchEintrag;
    Spaltenplan<E> plan;
    plan.pflicht(schluesselFeld, &E::schluessel, FuerAuswahl)
        .pflicht(QStringLiteral("Datum"), &E::datum, FuerAuswahl)
        .pflicht(QStringLiteral("Gegenkonto"), &E::gegenkonto, FuerKasse)
        .pflicht(QStringLiteral("Fibu"), &E::fibu, FuerKasse)
        .pflicht(QStringLiteral("Belegnummer"), &E::belegnummer, FuerBuchung)
        .pflicht(QStringLiteral("Einnahme"), &E::einnahme, FuerBuchung)
        .pflicht(QStringLiteral("Ausgabe"), &E::ausgabe, FuerBuchung)
        .pflicht(QStringLiteral("Steuer"), &E::steuer, FuerBuchung)
        .pflicht(QStringLiteral("MwSt"), &E::mwst, FuerBuchung)
        .pflicht(QStringLiteral("Beschreibung"), &E::beschreibung, FuerBuchung)
        .spalte(QStringLiteral("Faktor"), false, FuerBuchung,
                [](E& e, const QVariant& v) { zeilenwert::setzen(e.faktor, v); });
    return plan;
}

int belegnummerAlsZahl(const QString& belegnummer)
{
    bool ok = false;
    const int nummer = belegnummer.trimmed().toInt(&ok);
    return ok ? nummer : 0;
}

KassenbuchBuchung kassenbuchBuchung(const KassenbuchEintrag& e, int kasse, const MwStZeile* mwstZeile,
                                    const QSqlRecord* mwstEinZeile, int& maxBuchNr)
{
    KassenbuchBuchung b;
    b.buchungsnummer = belegnummerAlsZahl(e.belegnummer);
    if (b.buchungsnummer == 0)
        b.buchungsnummer = maxBuchNr++;

    // A receipt that rounds to nothing is no receipt: the entry is an expense.
    const double einnahme = Runden(2, e.einnahme);
    const bool istEinnahme = einnahme != 0.0;
    const double betrag = istEinnahme ? einnahme : Runden(2, e.ausgabe);
    const int vatKonto =
        mwstEinZeile ? MwStEinTabelle::vatKonto(*mwstEinZeile, istEinnahme ? ImportModus::Erloese : ImportModus::Eingang)
                     : 0;
    if (istEinnahme) {
        b.soll = kasse;
        b.haben = e.gegenkonto;
        b.ustHabenKonto = vatKonto;
    } else {
        b.soll = e.gegenkonto;
        b.haben = kasse;
        b.ustSollKonto = vatKonto;
    }

    b.brutto = Runden(2, betrag);
    b.netto = Runden(2, betrag - e.steuer);
    b.ustBetrag = Runden(2, e.steuer);
    const double faktor = e.faktor != 0.0 ? e.faktor : 1.0;
    if (faktor != 1.0) {
        b.brutto = Runden(2, b.brutto / faktor);
        b.netto = Runden(2, b.netto / faktor);
        b.ustBetrag = Runden(2, b.brutto - b.netto);
    }

    b.mwst = mwstZeile ? mwstZeile->code : e.mwst;
    b.mwstPro = mwstZeile ? satzNachDatum(*mwstZeile, e.datum, e.datum) : 0.0;
    b.datum = e.datum;
    b.buchungstext = e.beschreibung;
    b.auftrag = -e.schluessel;
    return b;
}

bool istKassenbuchTabelle(const QString& tabelle)
{
    return tabelle.contains(QLatin1String("kassenbuch"), Qt::CaseInsensitive);
}

QStringList kassenbuchTabellen(const QSqlDatabase& db)
{
    QStringList tabellen;
    for (const QString& t : db.tables(QSql::Tables))
        if (istKassenbuchTabelle(t))
            tabellen << t;
    std::sort(tabellen.begin(), tabellen.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return tabellen;
}

QString kassenbuchTabellenname(const QString& gespeichert)
{
    QString name = gespeichert.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

}  // namespace fibuimport
