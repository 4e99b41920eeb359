/*
 * Runs one document import from the merchandise-management database into the local journal.
 * ausfuehren wraps lauf in the journal write mode and collects the counters. lauf checks the
 * connection, reconciles the write-backs of an interrupted run, loads master data, binds the row
 * readers and selects the document keys, then works through them block by block. Per block,
 * belegeLesen and blockVorbereiten fetch documents, positions, addresses, articles and payments
 * with a few statements. belegVerarbeiten walks each document's decision lines and posts inside a
 * savepoint of the block's journal transaction, collecting pending write-backs in offen_.
 * blockAbschliessen commits the merchandise transaction, then the journal, then writes the flags
 * back.
 */
#include "import/importlauf.h"

#include "dataaccess/eqemdatabaseerror.h"
#include "dataaccess/filterexpression.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemquery.h"
#include "import/feldwerte.h"
#include "import/buchungstext.h"
#include "import/journalschreibmodus.h"
#include "import/journaltransaktion.h"
#include "import/slotaufbau.h"
#include "import/slotkonten.h"
#include "import/steuerregeln.h"
#include "import/zahlungsregeln.h"
#include "store/einstellungen.h"
#include "store/failpoint.h"
#include "store/feedback.h"
#include "store/lokaledatenbank.h"
#include "store/sicherungspunkt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace fibuimport {

namespace {

// Documents per block: each block is one journal commit, and a commit writes every index page its
// bookings touched, spread over the whole booking period. Large runs therefore go in large blocks;
// small ones keep blocks of 200, so that a failure costs little work. The block bounds the memory.
int blockGroesse(int belege)
{
    // 4000 documents give 100, raised to 200; 40000 give 1000; 200000 give 5000, capped at 2500.
    return std::clamp(belege / 40, 200, 2500);
}
const QString kTabellenFehler = QStringLiteral("Der Import kann nicht beginnen:\r");

QVector<QSqlRecord> lokaleZeilen(const QSqlDatabase& db, const QString& tabelle, const QString& ordnung)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // All rows are read into memory in the given order, and a failing query throws
    // EQemDatabaseError.
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(LokalerTabellenname(tabelle, db), ordnung);
    if (!q.exec(sql))
        throw EQemDatabaseError(q.lastError().text());
    QVector<QSqlRecord> zeilen;
    while (q.next())
        zeilen.append(q.record());
    return zeilen;
}

}  // namespace

ImportKontext kontextAusEinstellungen(ImportModus modus, const ImportOptionen& optionen, bool unbeaufsichtigt)
{
    const Einstellungen& e = einstellungen();
    ImportKontext k;
    k.modus = modus;
    k.komma1 = e.Komma1;
    k.mandant = e.Aktiv_Mandant;
    k.prgNr = e.Qem_Programm;
    k.freiMulti[0] = e.Frei1Multi;
    k.freiMulti[1] = e.Frei2Multi;
    k.freiMulti[2] = e.Frei3Multi;
    const double umrech[3] = {e.E_FreiUmrech1, e.E_FreiUmrech2, e.E_FreiUmrech3};
    // A conversion factor of 0 or below is read as 1.0.
    for (int i = 0; i < 3; ++i)
        k.freiUmrech[i] = umrech[i] > 0 ? umrech[i] : 1.0;
    k.versandMwSt = e.Versand_MWST;
    k.eZBerichtFibu = e.E_ZBericht_FIBU;
    k.eigenerText = e.ImportText_ON;
    k.textVorlage = e.ImportText;
    k.vorgangsnrAlsBelegnr = optionen.vorgangsnrAlsBelegnr();
    k.unbeaufsichtigt = unbeaufsichtigt;
    return k;
}

ImportLauf::ImportLauf(TQemConnection& wawi, QSqlDatabase journal, ImportKontext kontext,
                       ImportOptionen optionen, PersonenkontoOptionen personenkonten)
    : wawiVerbindung_(wawi),
      wawi_(wawi),
      journal_(std::move(journal)),
      kontext_(std::move(kontext)),
      optionen_(std::move(optionen)),
      personenkonten_(std::move(personenkonten)),
      protokoll_(journal_, wawi_)
{
}

ImportLauf::~ImportLauf() = default;

void ImportLauf::setZeitraum(const QDate& von, const QDate& bis)
{
    von_ = von;
    bis_ = bis;
}

bool ImportLauf::gobdPruefen(Feedback& feedback)
{
    // Without a connection the month table cannot be asked for; saying the database is not
    // fit for the GoBD would send the user looking in the wrong place.
    if (!wawiVerbindung_.Connected()) {
        feedback.message(QStringLiteral("Keine Verbindung zur Warenwirtschaft!\rBitte wählen Sie unter "
                                        "\"Einstellungen - Warenwirtschaft auswählen\" eine Verbindung, die sich öffnen lässt."),
                         MessageKind::Error);
        return false;
    }
    try {
        // WHERE 1=0 fetches no rows and only proves that the Monate table can be queried; any
        // exception counts as not fit for the GoBD.
        wawi_.zeilen(QStringLiteral("SELECT * FROM Monate WHERE 1=0"));
        return true;
    } catch (const std::exception&) {
        feedback.message(QStringLiteral("Die Warenwirtschaft entspricht nicht der GoBD-Pflicht!"),
                         MessageKind::Warning);
        return false;
    }
}

void ImportLauf::stammdatenLaden()
{
    // Master data is rebuilt from empty, so nothing of an earlier run carries over.
    stamm_ = Stammdaten{};
    stamm_.mwst = MwStTabelle(wawi_.zeilen(QStringLiteral("SELECT * FROM MWST ORDER BY 1")));
    // The first field of Warengruppe is used as its key. A table that reports no fields falls back
    // to the name "Warengruppe".
    QString gruppenFeld = wawi_.felder(QStringLiteral("Warengruppe")).fieldName(0);
    if (gruppenFeld.isEmpty())
        gruppenFeld = QStringLiteral("Warengruppe");
    gruppenLeser_ = ZeilenLeser<WarengruppenZeile>(QStringLiteral("Warengruppe"), warengruppenPlan(gruppenFeld));
    gruppenLeser_.binden(wawi_.felder(QStringLiteral("Warengruppe")));
    for (const WarengruppenZeile& g : wawi_.typisiert(
             gruppenLeser_, QStringLiteral("SELECT ") + gruppenLeser_.spaltenliste() + QStringLiteral(" FROM Warengruppe")))
        stamm_.warengruppen.insert(g.nummer, g);
    for (const QSqlRecord& l : wawi_.zeilen(QStringLiteral("SELECT * FROM Land")))
        stamm_.landEintragen(feldText(l, QStringLiteral("LandName")), feldSchalter(l, QStringLiteral("Aktiv")));
    auftragArten_.clear();
    for (const QSqlRecord& a : wawi_.zeilen(QStringLiteral("SELECT * FROM Auftrag_Art"))) {
        auftragArten_.insert(feldGanz(a, QStringLiteral("Art")),
                             AuftragArtFlags{feldSchalter(a, QStringLiteral("L_Gutschrift")),
                                             feldSchalter(a, QStringLiteral("L_Eingangsrechnung")),
                                             feldSchalter(a, QStringLiteral("L_Rechnung"))});
    }

    // The country translation in index order (D_Konto, Land): the first row of a pair wins.
    for (const QSqlRecord& t : lokaleZeilen(journal_, TabelleKoTrans, QStringLiteral("D_Konto, Land"))) {
        // Rows arrive ordered by D_Konto and Land, and a key already present is kept, so the first
        // row of a duplicated pair decides.
        const QString k = Stammdaten::uebersetzungsSchluessel(feldGanz(t, QStringLiteral("D_Konto")),
                                                             feldText(t, QStringLiteral("Land")));
        if (!stamm_.uebersetzung.contains(k))
            stamm_.uebersetzung.insert(k, feldGanz(t, QStringLiteral("A_Konto")));
    }
    // The VAT input table is kept in MWSTSATZ order.
    mwstEin_ = MwStEinTabelle(lokaleZeilen(journal_, TabelleMwStEin, QStringLiteral("MWSTSATZ")));
}

// Each reader finds its fields in the table once; what a table lacks fails the operation that
// needs it (pruefen), the keys the run itself.
void ImportLauf::leserBinden()
{
    // Template fields are only read when the own booking text is on; otherwise the readers get no
    // extra fields.
    const QStringList vorlage = kontext_.eigenerText ? vorlagenFelder(kontext_.textVorlage) : QStringList();
    belegLeser_ = ZeilenLeser<BelegZeile>(QStringLiteral("Auftrag"), belegPlan());
    // The table's date fields are only looked up when there are template fields to read.
    belegLeser_.setZusatz(vorlage, &BelegZeile::zusatz, vorlage.isEmpty() ? QStringList() : datumsfelder(QStringLiteral("Auftrag")));
    belegLeser_.binden(wawi_.felder(QStringLiteral("Auftrag")));
    // Fields needed for selection are checked here and fail the run at setup. Fields for decisions
    // and postings are checked per document, so a lack there fails each document instead.
    belegLeser_.pruefen(FuerAuswahl);
    positionsLeser_ = ZeilenLeser<PositionsZeile>(QStringLiteral("Positionen"), positionsPlan(kontext_.freiMulti));
    positionsLeser_.binden(wawi_.felder(QStringLiteral("Positionen")));
    positionsLeser_.pruefen(FuerAuswahl);
    adressLeser_ = ZeilenLeser<AdressZeile>(QStringLiteral("Adressen"), adressPlan());
    adressLeser_.setZusatz(vorlage, &AdressZeile::zusatz,
                           vorlage.isEmpty() ? QStringList() : datumsfelder(QStringLiteral("Adressen")));
    adressLeser_.binden(wawi_.felder(QStringLiteral("Adressen")));
    adressLeser_.pruefen(FuerAuswahl);
    const QSqlRecord artikelFelder = wawi_.felder(QStringLiteral("Artikel"));
    // The article key is the first field of Artikel, with "Artikel" as the fallback when the table
    // reports none.
    artikelIdFeld_ = artikelFelder.isEmpty() ? QStringLiteral("Artikel") : artikelFelder.fieldName(0);
    artikelLeser_ = ZeilenLeser<ArtikelZeile>(QStringLiteral("Artikel"), artikelPlan(artikelIdFeld_));
    artikelLeser_.binden(artikelFelder);
    // Payment readers are bound only when payments are imported.
    if (optionen_.bezahlungen)
        zahlungsleserBinden();
}

// The date fields of a table: SQLite keeps dates as texts and tells them only by the declared type.
QStringList ImportLauf::datumsfelder(const QString& tabelle)
{
    QStringList namen;
    // SQLite stores dates as text, so a declared type containing DATE or TIME counts, such as
    // DATETIME or TIMESTAMP.
    if (wawiVerbindung_.Database().driverName() == QLatin1String("QSQLITE")) {
        for (const QSqlRecord& r : wawi_.zeilen(QStringLiteral("PRAGMA table_info(%1)").arg(tabelle))) {
            const QString typ = feldText(r, QStringLiteral("type")).toUpper();
            if (typ.contains(QLatin1String("DATE")) || typ.contains(QLatin1String("TIME")))
                namen << feldText(r, QStringLiteral("name"));
        }
        return namen;
    }
    const QSqlRecord felder = wawi_.felder(tabelle);
    for (int i = 0; i < felder.count(); ++i) {
        // Other drivers report the field's type directly.
        const int typ = felder.field(i).metaType().id();
        if (typ == QMetaType::QDate || typ == QMetaType::QDateTime)
            namen << felder.fieldName(i);
    }
    return namen;
}

QVector<int> ImportLauf::belegeAuswaehlen()
{
    BedingungsOptionen b;
    b.forderungen = optionen_.forderungen;
    b.bezahlungen = optionen_.bezahlungen;
    b.von = von_;
    b.bis = bis_;
    b.serverType = wawi_.serverType();
    // A value set for this run wins over the presence of the OHNE_POS.MOD file in the program
    // folder.
    b.ohnePosMod = ohnePosModGesetzt_
                       ? ohnePosMod_
                       : QFileInfo::exists(einstellungen().ProgrammPfad + QStringLiteral("OHNE_POS.MOD"));
    b.eZBerichtFibu = kontext_.eZBerichtFibu;
    bedingung_ = belegBedingung(b);

    // Only the keys travel here (and the fields the user's filter names); the documents follow
    // block by block.
    FilterExpression filter = FilterExpression::parse(vorFilter_.trimmed());
    const QSqlRecord felder = wawi_.felder(QStringLiteral("Auftrag"));
    // Auftrag comes first, so column 0 is always the key. The filter's fields are appended in the
    // table's own spelling, once each, and names the table lacks are skipped.
    QStringList spalten{QStringLiteral("Auftrag")};
    if (!filter.isEmpty()) {
        for (const QString& name : filter.fieldNames()) {
            const int i = felder.indexOf(name);
            if (i >= 0 && !spalten.contains(felder.fieldName(i), Qt::CaseInsensitive))
                spalten << felder.fieldName(i);
        }
    }
    // Index "was" (Mandant, Art), range (client, 0) to (client, 10000).
    const QString sql = QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM Auftrag WHERE (Mandant = ?) AND (Art >= 0) AND (Art <= 10000) AND ")
                        + bedingung_ + QStringLiteral(" ORDER BY Mandant, Art, Auftrag");
    QVector<int> auftraege;
    bool gebunden = false;
    QVariantList werte;
    wawi_.jedeZeile(sql, {kontext_.mandant}, [&](const QSqlQuery& q) {
        if (!filter.isEmpty()) {
            // The filter is bound once, at the first row, to the final column list.
            if (!gebunden) {
                filter.bind(spalten);
                gebunden = true;
            }
            if (!filter.matches([&](int spalte) { return q.value(spalte); }))
                return;
        }
        // The key goes through alsZahl, so a key delivered as text is converted as well.
        auftraege.append(static_cast<int>(alsZahl(q.value(0))));
    });
    return auftraege;
}

QVector<ImportLauf::Beleg> ImportLauf::belegeLesen(const QVector<int>& auftraege, int ab, int bis)
{
    // Each key maps to its index inside the block, so the documents keep the selection's order
    // whatever order the server returns them in.
    QHash<int, int> stelle;
    QVariantList schluessel;
    for (int i = ab; i < bis; ++i) {
        stelle.insert(auftraege[i], i - ab);
        schluessel << auftraege[i];
    }
    QVector<Beleg> belege(bis - ab);
    QVector<bool> gelesen(bis - ab, false);
    wawi_.jedeZeileMit(belegLeser_, QStringLiteral("Auftrag"), schluessel, [&](const BelegZeile& z) {
        const auto it = stelle.constFind(z.auftrag);
        // Rows for keys outside the block are ignored.
        if (it == stelle.constEnd())
            return;
        belege[it.value()].zeile = z;
        gelesen[it.value()] = true;
    });
    // A document deleted since the selection is left out.
    QVector<Beleg> vorhanden;
    vorhanden.reserve(belege.size());
    for (int i = 0; i < belege.size(); ++i) {
        // A key without a row was deleted since the selection and is dropped.
        if (!gelesen[i])
            continue;
        Beleg& b = belege[i];
        auto art = auftragArten_.constFind(b.zeile.art);
        // A kind missing from Auftrag_Art is passed as nullptr, and effektiveArt decides without
        // flags.
        b.effektiveArt = effektiveArt(b.zeile.art, art == auftragArten_.constEnd() ? nullptr : &art.value());
        vorhanden.append(std::move(b));
    }
    return vorhanden;
}

BelegZustand ImportLauf::zustand(const Beleg& beleg) const
{
    const BelegZeile& z = beleg.zeile;
    BelegZustand s;
    s.effektiveArt = beleg.effektiveArt;
    s.storniert = z.storniert;
    s.gedruckt = z.gedruckt;
    s.abgeschlossen = z.abgeschlossen;
    s.fibuForderung = z.fibuForderung;
    s.fibuVerbindlichkeit = z.fibuVerbindlichkeit;
    s.bezahlt = z.bezahlt;
    s.bezahlungDirekt = z.bezahlungDirekt;
    s.vorgangsdatum = z.vorgangsdatum;
    s.buchdatum = z.buchdatum;
    return s;
}

// The decision lines as the run will meet them, each posting assumed to set its flag.
ImportLauf::Bedarf ImportLauf::bedarf(const Beleg& beleg) const
{
    BelegZustand s = zustand(beleg);
    const Zeitraum zeitraum{von_, bis_};
    // The open amount decides below whether a settlement needs the positions to split it.
    const bool offen = offenerBetragVon(beleg.zeile) != 0.0;
    Bedarf b;
    // The walk is the same one belegVerarbeiten makes, but without posting. Each matching posting
    // line sets the flag it would set, so later lines decide as they will in the real run.
    for (int zeile = 0; zeile < entscheidungsZeilen(s); ++zeile) {
        const Entscheidung e = entscheidungsZeile(zeile, s, zeitraum, optionen_.forderungen, optionen_.bezahlungen);
        if (!e.trifft)
            continue;
        switch (e.aktion) {
        case BelegAktion::Keine:
            // No action ends the walk, as it ends the document in belegVerarbeiten.
            return b;
        case BelegAktion::RechnungBuchen:
        case BelegAktion::Gutschrift:
            b.positionen = true;
            s.fibuForderung = !s.storniert;
            break;
        case BelegAktion::Abschliessen0:
        case BelegAktion::Abschliessen1:
            // A settlement needs positions only when an open amount is left to split.
            b.positionen = b.positionen || offen;
            s.fibuVerbindlichkeit = !s.storniert;
            break;
        case BelegAktion::Teilzahlungen:
            b.zahlungen = true;
            break;
        }
        // Every matching line with an action needs the document's address.
        b.adresse = true;
    }
    return b;
}

// Reads the positions, articles, addresses and payment rows of a block of documents with a few
// statements, instead of positioning the tables per document.
void ImportLauf::blockVorbereiten(const QVector<Beleg>& belege, int ab, int bis)
{
    // The caches hold only the current block. Known articles in stamm_ stay across blocks.
    positionen_.clear();
    adressen_.clear();
    QVariantList auftraege;
    QVariantList mitZahlungen;
    QSet<int> adressen;
    for (int i = ab; i < bis; ++i) {
        const Beleg& b = belege[i];
        // Documents of the other mode are skipped here as in belegVerarbeiten, so nothing is
        // fetched for them.
        if (!artGehoertZumModus(b.effektiveArt, kontext_.modus))
            continue;
        const Bedarf n = bedarf(b);
        if (n.positionen)
            auftraege << b.zeile.auftrag;
        if (n.zahlungen)
            mitZahlungen << b.zeile.auftrag;
        if (n.adresse)
            adressen.insert(b.zeile.adresse1);
    }
    // Payments are loaded whenever payments are imported, even for an empty key list.
    if (optionen_.bezahlungen)
        zahlungenLaden(mitZahlungen);
    QVariantList schl;
    // Addresses are collected in a set, so one shared by several documents is read once.
    for (int a : std::as_const(adressen))
        schl << a;
    if (!schl.isEmpty())
        wawi_.jedeZeileMit(adressLeser_, QStringLiteral("Adresse"), schl,
                           [&](const AdressZeile& r) { adressen_.insert(r.adresse, r); });
    // Without documents needing positions, neither positions nor articles are read.
    if (auftraege.isEmpty())
        return;
    QSet<QString> fehlendeArtikel;
    QVariantList artikelSchl;
    wawi_.jedeZeileMit(positionsLeser_, QStringLiteral("Auftrag"), auftraege,
                       [&](const PositionsZeile& p) {
                           positionen_[p.auftrag].append(p);
                           const QString& s = p.artikelSchluessel;
                           // An article key unknown to stamm_ is queued once per block; keys
                           // already loaded in an earlier block are not read again.
                           if (!s.isEmpty() && !stamm_.artikel.contains(s) && !fehlendeArtikel.contains(s)) {
                               fehlendeArtikel.insert(s);
                               artikelSchl << p.artikel;
                           }
                       },
                       QStringLiteral("Auftrag, Position"));
    // Articles are fetched only when their reader has every selection field. Otherwise the
    // positions stay without article rows.
    if (!artikelSchl.isEmpty() && artikelLeser_.fehlend(FuerAuswahl).isEmpty()) {
        wawi_.jedeZeileMit(artikelLeser_, artikelIdFeld_, artikelSchl,
                           [&](const ArtikelZeile& a) { stamm_.artikel.insert(a.id, a); });
    }
}

AdressZeile ImportLauf::adresseVon(int adresse) const
{
    // An address not loaded for the block gives a default row.
    return adressen_.value(adresse);
}

ImportLauf::Ergebnis ImportLauf::ausfuehren(Feedback& feedback)
{
    QElapsedTimer uhr;
    uhr.start();
    Ergebnis e;
    {
        // The write mode lives for this scope only, so everything that uses the journal is
        // finished or released inside it.
        JournalSchreibmodus modus(journal_);
        e = lauf(feedback);
        try {
            // Done records are finalized even after a failed or cancelled run.
            protokoll_.erledigteFestschreiben();
        } catch (const std::exception& f) {
            // The marks are written; the records left complete again at the next start.
            feedback.addMessage(fehlerText(f));
            error1_ = true;
        }
        // The writer is missing when setup failed before it was made.
        if (schreiber_) {
            zaehler_.journalAnweisungen = schreiber_->anweisungen() + transaktionsAnweisungen_;
            zaehler_.journalZeitNs = schreiber_->journalZeitNs() + transaktionsZeitNs_;
            schreiber_.reset();
        }
        // The prepared statements must be gone before the journal mode goes back.
        belegPunkte_.reset();
        einheitPunkte_.reset();
        protokoll_.anweisungenFreigeben();
    }
    zaehler_.protokollAnweisungen = protokoll_.anweisungen();
    zaehler_.protokollZeitNs = protokoll_.zeitNs();
    zaehler_.wawiAnweisungen = wawi_.anweisungen();
    zaehler_.wawiZeitNs = wawi_.serverZeitNs();
    zaehler_.gesamtZeitNs = uhr.nsecsElapsed();
    return e;
}

ImportLauf::Ergebnis ImportLauf::lauf(Feedback& feedback)
{
    einstellungen().Adresskontn = personenkonten_.laenge;
    if (!gobdPruefen(feedback))
        return Ergebnis::KeineGoBD;

    // Postings of an interrupted run first: their flags decide what is still due.
    QStringList abgleich;
    // Reconciliation runs before anything else. When it does not succeed, setup is made to throw
    // at once, and the catch below stays silent for that case.
    const bool abgeglichen = protokoll_.abgleichen(&abgleich);
    QVector<int> auftraege;
    try {
        if (!abgeglichen)
            throw std::runtime_error("Rückschreibung ausstehend");
        stammdatenLaden();
        leserBinden();
        auftraege = belegeAuswaehlen();
        schreiber_ = std::make_unique<BuchungsSchreiber>(journal_, kontext_);
        schreiber_->setPeriodenBeginn(von_);
        belegPunkte_ = std::make_unique<Sicherungspunkte>(journal_, QStringLiteral("beleg"));
        einheitPunkte_ = std::make_unique<Sicherungspunkte>(journal_, QStringLiteral("einheit"));
    } catch (const std::exception& e) {
        // Tables that cannot be opened end the run; the user learns which and why.
        if (abgeglichen) {
            feedback.message(kTabellenFehler + QString::fromUtf8(e.what()), MessageKind::Error);
            return Ergebnis::TabellenFehler;
        }
    }

    feedback.addMessage(QStringLiteral("Daten-Import:"));
    feedback.addMessage(QStringLiteral("=============="));
    for (const QString& zeile : std::as_const(abgleich))
        feedback.addMessage(zeile);
    // Any reconciliation message marks the run as having errors.
    error1_ = error1_ || !abgleich.isEmpty();
    if (!abgeglichen)
        return Ergebnis::Ausgefuehrt;
    feedback.setCaption(QStringLiteral("Datenimport Vorgänge..."));
    feedback.setProgress(0, 100);

    anzahl_ = auftraege.size();
    bool abgebrochen = false;
    const int block = blockGroesse(anzahl_);
    // The loop stops on cancel and as soon as a write-back is pending, so no further flags are
    // written on top of unsettled ones.
    for (int ab = 0; ab < anzahl_ && !abgebrochen && !rueckschreibungOffen_; ab += block) {
        QVector<Beleg> belege;
        try {
            // The last block is shorter: 450 documents in blocks of 200 give 0–200, 200–400 and
            // 400–450.
            belege = belegeLesen(auftraege, ab, std::min(anzahl_, ab + block));
            // A read error ends the run without retry. Blocks committed before stay committed.
            blockVorbereiten(belege, 0, belege.size());
        } catch (const std::exception& e) {
            feedback.addMessage(QStringLiteral("Fehler beim Lesen der Vorgänge: ") + fehlerText(e));
            error1_ = true;
            break;
        }
        abgebrochen = blockVerarbeiten(belege, 0, belege.size(), feedback);
    }

    // Remaining payments are only imported after a full, uncancelled run without pending
    // write-backs.
    if (optionen_.bezahlungen && !abgebrochen && !rueckschreibungOffen_) {
        feedback.setCaption(QStringLiteral("Datenimport Zahlungen..."));
        feedback.setProgress(0, 100);
        feedback.setStatus(QString());
        RestTeilzahlungen(feedback);
    }
    return abgebrochen ? Ergebnis::Abgebrochen : Ergebnis::Ausgefuehrt;
}

// The documents of a block are posted each in a savepoint of one journal transaction, which
// holds their bookings; blockAbschliessen adds the records of their pending write-backs, commits
// it and then writes the flags back.
bool ImportLauf::blockVerarbeiten(QVector<Beleg>& belege, int ab, int bis, Feedback& feedback)
{
    bool abgebrochen = false;
    int ende = ab;
    // Cancel is checked after each document, and the block is still closed below, so the documents
    // posted so far get committed.
    while (ende < bis && !abgebrochen) {
        QCoreApplication::processEvents();
        ++zaehler_.vorgaenge;
        belegVerarbeiten(belege[ende++], feedback);
        const int anzahl = anzahl_;
        // Progress counts over all selected documents: 150 of 600 gives 25.
        feedback.setProgress(anzahl < 1 ? 100 : qint64(zaehler_.vorgaenge) * 100 / anzahl, 100);
        feedback.setStatus(QString::number(zaehler_.vorgaenge) + QStringLiteral(" Vorgänge von ")
                           + QString::number(anzahl) + QStringLiteral(" verarbeitet"));
        abgebrochen = feedback.cancelled();
    }
    blockAbschliessen(feedback);
    return abgebrochen;
}

// Bookings first, marks second: the journal commit makes the block's bookings and its pending
// records durable together; only then are the flags written (one statement for the block) and the
// records cleared. A kill in between leaves records that the next run completes.
void ImportLauf::blockAbschliessen(Feedback& feedback)
{
    // The personal accounts the block gave go first: bookings on an account the addresses do not
    // keep must not stay.
    try {
        // The merchandise transaction, holding the personal accounts given in this block, is
        // committed first. If that fails, every pending document of the block fails and the
        // journal transaction is dropped without commit.
        wawi_.transaktionFestschreiben();
    } catch (const std::exception& e) {
        const QVector<OffenerBeleg> belege = std::exchange(offen_, {});
        blockTransaktion_.reset();
        for (const OffenerBeleg& b : belege)
            belegFehlgeschlagen(b, fehlerText(e), feedback);
        // With no pending documents, the error is still reported once.
        if (belege.isEmpty()) {
            feedback.addMessage(fehlerText(e));
            error1_ = true;
        }
        return;
    }
    // A block that booked nothing has no journal transaction to commit.
    if (!blockTransaktion_)
        return;
    const QVector<OffenerBeleg> belege = std::exchange(offen_, {});
    QVector<Rueckschreibung> saetze;
    saetze.reserve(belege.size());
    for (const OffenerBeleg& b : belege)
        saetze.append(b.satz);
    // The block's pending records go into its transaction, and the records of the blocks before,
    // whose marks are written, leave with it.
    try {
        // The block's records and the deletion of earlier done records ride in the same
        // transaction as the bookings.
        protokoll_.vormerken(saetze);
        protokoll_.erledigteLoeschen();
        FAILPOINT("import.vor-commit");
        QElapsedTimer uhr;
        uhr.start();
        // The member is cleared before commit runs, so a throwing commit leaves no transaction
        // behind.
        std::exchange(blockTransaktion_, nullptr)->commit();
        transaktionsZeitNs_ += uhr.nsecsElapsed();
        ++transaktionsAnweisungen_;
    } catch (const std::exception& e) {
        // Nothing of the block reached the journal, and nothing was marked.
        blockTransaktion_.reset();
        for (const OffenerBeleg& b : belege)
            belegFehlgeschlagen(b, fehlerText(e), feedback);
        return;
    }
    FAILPOINT("import.nach-commit");
    QVector<RueckschreibErgebnis> ergebnisse;
    try {
        // The records are removed together with the next journal transaction, which is why
        // vormerken is followed by erledigteLoeschen above.
        ergebnisse = protokoll_.zurueckschreiben(saetze, RueckschreibProtokoll::Loeschen::MitNaechsterTransaktion);
    } catch (const std::exception& e) {
        // The journal failed after the flags were written: the records stay for the next run.
        feedback.addMessage(fehlerText(e));
        error1_ = true;
        rueckschreibungOffen_ = true;
        return;
    }
    // Results come back in the order of saetze, which was built in the order of belege, so index i
    // matches.
    for (int i = 0; i < belege.size(); ++i) {
        const RueckschreibErgebnis& e = ergebnisse[i];
        if (e.ausgang == RueckschreibAusgang::Abgelehnt) {
            belegFehlgeschlagen(belege[i], e.fehler, feedback);
        } else if (e.ausgang == RueckschreibAusgang::Offen) {
            // Booked, but the server no longer answers: the flags follow at the next start.
            feedback.addMessage(QStringLiteral("Fehler beim Importieren Auftragsnr:") + belege[i].vorgangsnummer
                                + QStringLiteral("\rKennzeichen noch nicht in die Warenwirtschaft übertragen: ") + e.fehler);
            error1_ = true;
            rueckschreibungOffen_ = true;
        }
    }
}

void ImportLauf::belegFehlgeschlagen(const OffenerBeleg& beleg, const QString& text, Feedback& feedback)
{
    feedback.addMessage(QStringLiteral("Fehler beim Importieren Auftragsnr:") + beleg.vorgangsnummer
                        + QStringLiteral("\r") + text);
    error1_ = true;
    ++zaehler_.fehlerhaft;
    // The document's share of the counters is taken back: its bookings, plus one posted or one
    // settled document.
    zaehler_.buchungen -= beleg.buchungen;
    if (!beleg.abrechnung) {
        --zaehler_.gebucht;
        return;
    }
    // A settled document counts as settled, not as posted.
    --zaehler_.abgerechnet;
    // Reported once: the payments of the period leave the row alone in this run.
    if (beleg.satz.art == RueckschreibArt::Zahlung)
        fehlgeschlageneZahlungen_.insert(beleg.satz.schluessel);
}

void ImportLauf::belegVerarbeiten(Beleg& beleg, Feedback& feedback)
{
    if (!artGehoertZumModus(beleg.effektiveArt, kontext_.modus))
        return;
    try {
        // The decision fields are checked per document, so a missing field fails each document
        // with a message rather than the run.
        belegLeser_.pruefen(FuerEntscheidung);
        if (!beleg.zeile.lesefehler.isEmpty())
            throw std::runtime_error(beleg.zeile.lesefehler.toStdString());
        const Zeitraum zeitraum{von_, bis_};
        // The state is rebuilt after each posting step, so flags the step set decide the following
        // lines.
        BelegZustand s = zustand(beleg);
        const int zeilen = entscheidungsZeilen(s);
        for (int zeile = 0; zeile < zeilen; ++zeile) {
            const Entscheidung e =
                entscheidungsZeile(zeile, s, zeitraum, optionen_.forderungen, optionen_.bezahlungen);
            if (!e.trifft)
                continue;
            switch (e.aktion) {
            case BelegAktion::Keine:
                // No action ends this document's lines.
                return;
            case BelegAktion::RechnungBuchen:
                Auftrag_RechnungBuchen(0, beleg, feedback);
                break;
            case BelegAktion::Gutschrift:
                Auftrag_Gutschrift(beleg, feedback);
                break;
            case BelegAktion::Abschliessen0:
                Auftrag_RechnungAbschliessen(0, beleg);
                break;
            case BelegAktion::Abschliessen1:
                Auftrag_RechnungAbschliessen(1, beleg);
                break;
            case BelegAktion::Teilzahlungen:
                Auftrag_RechnungTeilzahlungen(beleg);
                break;
            }
            // The next line sees the flags as this posting step left them.
            s = zustand(beleg);
        }
    } catch (const std::exception& e) {
        // An error fails only this document; the run goes on with the next one.
        const QString zeile = QStringLiteral("Fehler beim Importieren Auftragsnr:")
                              + beleg.zeile.vorgangsnummer + QStringLiteral("\r")
                              + fehlerText(e);
        feedback.addMessage(zeile);
        error1_ = true;
        ++zaehler_.fehlerhaft;
    }
}

void ImportLauf::meldung(const QString& text, Feedback& feedback)
{
    // Unattended runs log the message; otherwise it is shown as a warning dialog.
    if (kontext_.unbeaufsichtigt)
        feedback.addMessage(text);
    else
        feedback.message(text, MessageKind::Warning);
}

void ImportLauf::Auftrag_RechnungBuchen(int flag, Beleg& beleg, Feedback& feedback)
{
    // A field the posting needs that the merchandise tables lack fails the document.
    belegLeser_.pruefen(FuerBuchung);
    positionsLeser_.pruefen(FuerBuchung);
    adressLeser_.pruefen(FuerBuchung);
    artikelLeser_.pruefen(FuerBuchung);
    gruppenLeser_.pruefen(FuerBuchung);
    BelegZeile& doc = beleg.zeile;
    const int auftrag = doc.auftrag;
    const int adresse1 = doc.adresse1;
    // A fresh voucher number before any booking of the document.
    schreiber_->neuerBeleg();
    // The personal account is fixed, and possibly stored, before the slots are computed.
    const int personenkonto = KundenAnlegen(adresse1);
    const AdressZeile adresse = adresseVon(adresse1);
    if (!adresse.lesefehler.isEmpty())
        throw std::runtime_error(adresse.lesefehler.toStdString());

    QStringList meldungen;
    // GetAuftragVerkauf fills slots_ and returns how many are used. Its notices are shown through
    // meldung.
    const int n = GetAuftragVerkauf(slots_, kontext_, stamm_, doc, adresse, positionen_.value(auftrag), meldungen);
    // The slots are remembered with their document key.
    gemerkt_ = GemerkteSlots{auftrag, n, slots_};
    for (const QString& m : meldungen)
        meldung(m, feedback);
    // No slots means nothing to book, and the document's flags stay as they were.
    if (n == 0)
        return;
    if (n >= 2)
        splitt_->ziehen();

    // A document that fails part-way gives its voucher numbers back with its bookings.
    const BuchungsSchreiber::Stand stand = schreiber_->stand();
    try {
        slotsBuchen(flag, doc, adresse, personenkonto, n);
    } catch (...) {
        schreiber_->zuruecksetzen(stand);
        throw;
    }
}

void ImportLauf::slotsBuchen(int flag, BelegZeile& doc, const AdressZeile& adresse, int personenkonto, int n)
{
    const int auftrag = doc.auftrag;
    const bool storniert = doc.storniert;
    // The booking's rate is the one its amounts were computed with: that of the tax date.
    const QDate vorgang = doc.vorgangsdatum.date();
    const QDate steuerTag = steuerDatum(doc);
    const int art = storniert ? Storno : Verkauf;
    // Amounts are negated for an invoice that is reversed (flag 0) and for a credit note that is
    // not (flag 1). A normal invoice and a reversed credit note keep their sign.
    const bool negieren = (flag == 0) == storniert;  // invoice reversal and credit note

    QElapsedTimer uhr;
    uhr.start();
    // One journal transaction is opened at the first booking of the block and is shared by all its
    // documents.
    if (!blockTransaktion_) {
        blockTransaktion_ = std::make_unique<JournalTransaktion>(journal_);
        ++transaktionsAnweisungen_;
    }
    // Each document books inside its own savepoint, which must be active before any booking.
    Sicherungspunkt sicherung(*belegPunkte_);
    if (!sicherung.aktiv())
        throw std::runtime_error(("Journal: " + sicherung.fehler()).toStdString());
    transaktionsZeitNs_ += uhr.nsecsElapsed();
    ++transaktionsAnweisungen_;
    qint64 letzteBuchNr = 0;
    int geschrieben = 0;
    qint64 ersteBuchNr = 0;
    for (int i = 0; i < n; ++i) {
        const BuchungsSlot& slot = slots_[i];
        // Empty slots are skipped as in abschlussBuchungen.
        if (slot.brutto == 0.0 || slot.konto == 0)
            continue;
        Buchung b;
        b.art = art;
        b.personenkonto = personenkonto;
        b.brutto = negieren ? -slot.brutto : slot.brutto;
        b.mwst = negieren ? -slot.mwst : slot.mwst;
        b.kostenstelle = slot.kostenstelle;
        // Every booking of the document carries n - 1: three slots give split number 2.
        b.splittnummer = n - 1;
        const SlotKonten k = slotKonten(slot, stamm_, mwstEin_, kontext_.modus, steuerTag, vorgang);
        b.vatKonto = k.vatKonto;
        b.konto = k.konto;
        b.steuer = k.steuer;
        letzteBuchNr = schreiber_->buche(b, doc, adresse);
        // The first BuchNr is kept for the record alongside the last.
        if (ersteBuchNr == 0)
            ersteBuchNr = letzteBuchNr;
        ++geschrieben;
    }
    // When every slot was empty, nothing is recorded and no flag changes.
    if (geschrieben == 0)
        return;

    const bool forderung = !storniert;
    // A reversed invoice stores FibuBuchung1 = 0; every other case stores the last BuchNr.
    const qint64 fibuBuchung1 = (flag == 0 && storniert) ? 0 : letzteBuchNr;
    Rueckschreibung r = Rueckschreibung::forderung(auftrag, forderung, fibuBuchung1);
    r.mitBuchung(ersteBuchNr);
    r.mitBuchung(letzteBuchNr);
    // The savepoint is released only once the record is built. If that fails the document fails,
    // before it is added to offen_.
    if (!sicherung.commit())
        throw std::runtime_error(("Journal: " + sicherung.fehler()).toStdString());
    ++transaktionsAnweisungen_;
    // The record stays pending until blockAbschliessen commits the block.
    offen_.append(OffenerBeleg{r, doc.vorgangsnummer, geschrieben});
    // The next decision line of the document sees it posted.
    doc.fibuBuchung1 = fibuBuchung1;
    doc.fibuForderung = forderung;
    ++zaehler_.gebucht;
    zaehler_.buchungen += geschrieben;
}

qint64 ImportLauf::GetKundenKonto(int adresse) const
{
    auto it = adressen_.constFind(adresse);
    // -1 marks an address not loaded for this block.
    if (it == adressen_.constEnd())
        return -1;
    return it.value().fibuKontonummer;
}

void ImportLauf::Set_KundenKonto(int adresse, qint64 konto)
{
    // Committed with the block (blockAbschliessen), before its bookings.
    wawi_.transaktionBeginnen();
    // Whole numbers as literals: a statement without values is one round trip to the server.
    if (wawi_.ausfuehren(QStringLiteral("UPDATE Adressen SET FibuKontonummer = %1 WHERE Adresse = %2")
                             .arg(konto)
                             .arg(adresse),
                         {})
            < 1
        && wawi_.zeilen(QStringLiteral("SELECT Adresse FROM Adressen WHERE Adresse = ?"), {adresse}).isEmpty())
        throw std::runtime_error("Das Personenkonto der Adresse konnte nicht gespeichert werden.");
    // The cache is updated so later documents of the block find the account.
    auto it = adressen_.find(adresse);
    if (it != adressen_.end())
        it.value().fibuKontonummer = konto;
}

qint64 ImportLauf::hoechstesKonto(qint64 minimum)
{
    // The address kind is 1 in the incoming import and 0 otherwise.
    const QString art = kontext_.modus == ImportModus::Eingang ? QStringLiteral("1") : QStringLiteral("0");
    TQemQuery q;
    q.SetConnection(&wawiVerbindung_);
    q.SetSQL(QStringLiteral("SELECT Nummer,Mandant,Art,FibuKontonummer FROM Adressen\r\n")
             + QStringLiteral("WHERE MANDANT=") + QString::number(kontext_.mandant) + QStringLiteral(" AND ART=") + art
             + QStringLiteral(" AND FibuKontonummer>") + QString::number(minimum) + QStringLiteral("\r\n")
             + QStringLiteral("ORDER BY FibuKontonummer DESC"));
    // Only the highest account above the minimum is fetched.
    q.SetMaxRecords(1);
    const qint64 hoechstes = wawi_.gezaehlt([&q] {
        q.Open();
        const qint64 h = q.IsEmpty() ? 0 : static_cast<qint64>(q.FieldByName(QStringLiteral("FibuKontonummer"))->AsFloat());
        q.Close();
        return h;
    });
    // Accounts given earlier in this run count too, but only when above the minimum: the server's
    // 10050 and a given 10051 yield 10051.
    return std::max(hoechstes, vergebenesKonto_ > minimum ? vergebenesKonto_ : 0);
}

int ImportLauf::KundenAnlegen(int adresse)
{
    const qint64 e = GetKundenKonto(adresse);
    const AdressZeile zeile = adresseVon(adresse);
    const KontoEntscheidung k = personenkontoWaehlen(
        kontext_.modus, personenkonten_, e, zeile.nummer,
        [this](qint64 m) { return hoechstesKonto(m); });
    // The journal keeps accounts as whole numbers of at most nine digits: a longer address
    // number would be booked cut off, so the document fails before anything is stored.
    if (k.konto > 999999999)
        throw std::runtime_error(QStringLiteral("Personenkonto %1 der Adresse %2 hat mehr als neun Stellen")
                                     .arg(k.konto)
                                     .arg(zeile.nummer.trimmed())
                                     .toStdString());
    // The account is stored only when the chooser asks for it and the address was loaded for the
    // block.
    if (k.speichern && e != -1) {
        Set_KundenKonto(adresse, k.konto);
        vergebenesKonto_ = std::max(vergebenesKonto_, k.konto);
    }
    // The value fits an int because of the nine-digit check above.
    return static_cast<int>(k.konto);
}

}  // namespace fibuimport
