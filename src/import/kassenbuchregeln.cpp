#include "import/kassenbuchregeln.h"

#include "import/feldwerte.h"
#include "import/mwsteintabelle.h"
#include "import/mwsttabelle.h"
#include "import/steuerregeln.h"
#include "store/zahlen.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

namespace fibuimport {

KassenbuchSpalten::KassenbuchSpalten(const QSqlRecord& felder)
    : schluesselFeld_(felder.fieldName(0)),
      datum_(felder.indexOf(QStringLiteral("Datum"))),
      belegnummer_(felder.indexOf(QStringLiteral("Belegnummer"))),
      einnahme_(felder.indexOf(QStringLiteral("Einnahme"))),
      ausgabe_(felder.indexOf(QStringLiteral("Ausgabe"))),
      steuer_(felder.indexOf(QStringLiteral("Steuer"))),
      mwst_(felder.indexOf(QStringLiteral("MwSt"))),
      gegenkonto_(felder.indexOf(QStringLiteral("Gegenkonto"))),
      beschreibung_(felder.indexOf(QStringLiteral("Beschreibung"))),
      faktor_(felder.indexOf(QStringLiteral("Faktor"))),
      fibu_(felder.indexOf(QStringLiteral("Fibu")))
{
}

template <typename Zeile>
KassenbuchEintrag KassenbuchSpalten::eintrag(const Zeile& zeile) const
{
    const auto wert = [&zeile](int i) { return i < 0 ? QVariant() : zeile.value(i); };
    const auto text = [&wert](int i) {
        const QVariant v = wert(i);
        return v.isNull() ? QString() : v.toString();
    };
    KassenbuchEintrag e;
    e.schluessel = static_cast<qint64>(alsZahl(zeile.value(0)));
    e.datum = alsDatumZeit(wert(datum_)).date();
    e.belegnummer = text(belegnummer_);
    e.einnahme = alsZahl(wert(einnahme_));
    e.ausgabe = alsZahl(wert(ausgabe_));
    e.steuer = alsZahl(wert(steuer_));
    e.mwst = static_cast<int>(alsZahl(wert(mwst_)));
    e.gegenkonto = static_cast<int>(alsZahl(wert(gegenkonto_)));
    e.beschreibung = text(beschreibung_);
    e.faktor = alsZahl(wert(faktor_));
    e.fibu = alsSchalter(wert(fibu_));
    return e;
}

KassenbuchEintrag KassenbuchSpalten::lesen(const QSqlQuery& zeile) const
{
    return eintrag(zeile);
}

KassenbuchEintrag KassenbuchSpalten::lesen(const QSqlRecord& zeile) const
{
    return eintrag(zeile);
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
