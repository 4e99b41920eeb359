/*
 * Builds the column plans for documents, positions, addresses, articles and product groups. Each
 * plan lists field names in order, marks each field as required (pflicht) or optional, and tags it
 * with the operations that need it as combined bit flags. A ZeilenLeser binds a plan to a table's
 * field list and reads rows through it, so the flags decide which operation's pruefen fails when a
 * required field is absent. Fields that need derived values get their own setter through spalte.
 */
#include "import/wawizeilen.h"

#include "import/stammdaten.h"

namespace fibuimport {

namespace {
const QString n(const char* name)
{
    // The field names here are plain ASCII literals, so the Latin-1 conversion keeps them
    // unchanged.
    return QString::fromLatin1(name);
}
}  // namespace

Spaltenplan<BelegZeile> belegPlan()
{
    using Z = BelegZeile;
    // These are short aliases for the usage bits; a mask such as E | Zl makes a missing field fail
    // both the decision table and the settlement.
    constexpr unsigned A = FuerAuswahl;
    constexpr unsigned E = FuerEntscheidung;
    constexpr unsigned B = FuerBuchung;
    constexpr unsigned Zl = FuerZahlung;
    Spaltenplan<Z> p;
    // Auftrag to Adresse1 carry FuerAuswahl, so their absence stops the run at selection. The
    // optional fields stay std::nullopt when the table lacks them.
    p.pflicht(n("Auftrag"), &Z::auftrag, A)
        .pflicht(n("Mandant"), &Z::mandant, A)
        .pflicht(n("Art"), &Z::art, A)
        .pflicht(n("Adresse1"), &Z::adresse1, A)
        .pflicht(n("Storniert"), &Z::storniert, E)
        .pflicht(n("Gedruckt"), &Z::gedruckt, E)
        .pflicht(n("Abgeschlossen"), &Z::abgeschlossen, E)
        .pflicht(n("Fibu_Forderung"), &Z::fibuForderung, E)
        .pflicht(n("Fibu_Verbindlichkeit"), &Z::fibuVerbindlichkeit, E)
        .pflicht(n("Bezahlt"), &Z::bezahlt, E | Zl)
        .pflicht(n("BezahlungDirekt"), &Z::bezahlungDirekt, E | Zl)
        .pflicht(n("Vorgangsdatum"), &Z::vorgangsdatum, E | B)
        .pflicht(n("Buchdatum"), &Z::buchdatum, E | B | Zl)
        .pflicht(n("Vorgangsnummer"), &Z::vorgangsnummer, B | Zl)
        .pflicht(n("Steuer"), &Z::steuer, B | Zl)
        .pflicht(n("L_Land"), &Z::lLand, B)
        .pflicht(n("GRabatt"), &Z::gRabatt, B)
        .pflicht(n("Porto"), &Z::porto, B)
        .pflicht(n("Eilzuschlag"), &Z::eilzuschlag, B)
        .pflicht(n("Verpackung"), &Z::verpackung, B)
        .pflicht(n("Versicherung"), &Z::versicherung, B)
        .pflicht(n("Betrag"), &Z::betrag, B)
        .pflicht(n("Lieferanschrift"), &Z::lieferanschrift, B | Zl)
        .pflicht(n("FibuBuchung1"), &Z::fibuBuchung1, B)
        .optional(n("USTDatum"), &Z::ustDatum, B)
        .optional(n("VersandMwSt"), &Z::versandMwSt, B)
        .optional(n("Mindermengenzuschlag"), &Z::mindermengenzuschlag, B)
        .optional(n("ValutaDatum"), &Z::valutaDatum, B)
        .optional(n("Tage1"), &Z::tage1, B)
        .optional(n("Tage2"), &Z::tage2, B)
        .optional(n("Tage3"), &Z::tage3, B)
        .pflicht(n("Zahlungsart"), &Z::zahlungsart, Zl)
        .pflicht(n("Konto"), &Z::konto, Zl)
        .pflicht(n("Offen"), &Z::offen, Zl)
        .pflicht(n("FibuBuchung2"), &Z::fibuBuchung2, Zl)
        .optional(n("Skonto"), &Z::skonto, Zl)
        .optional(n("Minderung"), &Z::minderung, Zl);
    return p;
}

Spaltenplan<PositionsZeile> positionsPlan(const bool freiMulti[3])
{
    using Z = PositionsZeile;
    constexpr unsigned B = FuerBuchung;
    Spaltenplan<Z> p;
    p.pflicht(n("Auftrag"), &Z::auftrag, FuerAuswahl)
        .pflicht(n("Art"), &Z::art, B)
        .spalte<QVariant>(n("Artikel"), true, B,
                          [](Z& z, const QVariant& v) {
                              // Artikel is kept both raw and as key text; the key text is made by
                              // the same schluessel call that artikelPlan uses for
                              // ArtikelZeile::id, so the two can be matched.
                              z.artikel = v;
                              z.artikelSchluessel = schluessel(v);
                              // The raw value always fits, so an Artikel value never sets
                              // lesefehler.
                              return true;
                          })
        .pflicht(n("SONDERUST"), &Z::sonderUst, B)
        .pflicht(n("Preis"), &Z::preis, B)
        .pflicht(n("Anzahl"), &Z::anzahl, B)
        .pflicht(n("Preiseinheit"), &Z::preiseinheit, B)
        .pflicht(n("Rabatt"), &Z::rabatt, B)
        .pflicht(n("Rabatt2"), &Z::rabatt2, B)
        .pflicht(n("Rabatt3"), &Z::rabatt3, B)
        .optional(n("RabattG"), &Z::rabattG, B)
        .optional(n("Aufschlag"), &Z::aufschlag, B)
        .optional(n("RabattEK"), &Z::rabattEK, B);
    for (int i = 0; i < 3; ++i) {
        // Only switched-on free fields are planned. With freiMulti {false, true, false}, the
        // single column Frei2 is added and writes frei[1]; unplanned entries stay empty strings.
        if (freiMulti[i])
            p.spalte<QString>(QStringLiteral("Frei%1").arg(i + 1), true, B,
                              [i](Z& z, const QVariant& v) { return zeilenwert::setzen(z.frei[i], v); });
    }
    return p;
}

Spaltenplan<AdressZeile> adressPlan()
{
    using Z = AdressZeile;
    Spaltenplan<Z> p;
    p.pflicht(n("Adresse"), &Z::adresse, FuerAuswahl)
        .pflicht(n("Nummer"), &Z::nummer, FuerBuchung | FuerZahlung)
        .pflicht(n("Land"), &Z::land, FuerBuchung)
        .pflicht(n("FibuKontonummer"), &Z::fibuKontonummer, FuerBuchung | FuerZahlung);
    return p;
}

Spaltenplan<ArtikelZeile> artikelPlan(const QString& idFeld)
{
    using Z = ArtikelZeile;
    constexpr unsigned B = FuerBuchung;
    Spaltenplan<Z> p;
    // The key field's name comes from the caller as the article table's first field, and it is
    // required for selection.
    p.spalte<QVariant>(idFeld, true, FuerAuswahl,
                       [](Z& z, const QVariant& v) {
                           z.id = schluessel(v);
                           return true;
                       })
        .pflicht(n("Verkaufskonto"), &Z::verkaufskonto, B)
        .pflicht(n("EGFibuKonto"), &Z::egFibuKonto, B)
        .pflicht(n("Verkaufsonderkonto"), &Z::verkaufsonderkonto, B)
        .pflicht(n("Einkaufskonto"), &Z::einkaufskonto, B)
        .spalte<QVariant>(n("Warengruppe"), true, B,
                          [](Z& z, const QVariant& v) {
                              // The product group is stored as key text, the same form that
                              // WarengruppenZeile::nummer takes.
                              z.warengruppe = schluessel(v);
                              return true;
                          })
        .spalte<int>(n("Umsatzsteuer"), true, B,
                     [](Z& z, const QVariant& v) {
                         // The text form is always kept for messages; only the integer conversion
                         // decides whether the value fits. Because of spalte<int>, a failure is
                         // reported as an invalid number.
                         zeilenwert::setzen(z.umsatzsteuerText, v);
                         return zeilenwert::setzen(z.umsatzsteuer, v);
                     })
        .pflicht(n("Artikelnummer"), &Z::artikelnummer, B)
        .pflicht(n("Bezeichnung"), &Z::bezeichnung, B)
        .pflicht(n("Art"), &Z::artText, B);
    return p;
}

Spaltenplan<WarengruppenZeile> warengruppenPlan(const QString& nummerFeld)
{
    using Z = WarengruppenZeile;
    Spaltenplan<Z> p;
    // As in artikelPlan, the key field name is passed in and stored as key text.
    p.spalte<QVariant>(nummerFeld, true, FuerAuswahl, [](Z& z, const QVariant& v) {
        z.nummer = schluessel(v);
        return true;
    });
    // Konto1 to Konto4 land in konto[0] to konto[3]; each is required for posting and each is
    // converted to int with its own fit check.
    for (int i = 0; i < 4; ++i)
        p.spalte<int>(QStringLiteral("Konto%1").arg(i + 1), true, FuerBuchung,
                      [i](Z& z, const QVariant& v) { return zeilenwert::setzen(z.konto[i], v); });
    return p;
}

}  // namespace fibuimport
