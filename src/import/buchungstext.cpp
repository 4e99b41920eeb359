/*
 * Builds the text of each booking and picks its debit and credit side. buchungstext chooses
 * between the user's template, filled by vorlageFuellen from the document's extra fields and then
 * the address's, and the automatic text. The automatic text in the revenue import is a kind word,
 * a document-kind base, the number, the customer number and an optional delivery-name prefix. The
 * incoming-invoice import uses a fixed pattern with the supplier number instead. vorlagenFelder
 * gives the run the template's field names, so the readers fetch those fields. buchungsKonten maps
 * mode and booking kind to the accounts and the VAT column.
 */
#include "import/buchungstext.h"

#include "import/feldwerte.h"

#include <QRegularExpression>

namespace fibuimport {

namespace {

QString erloesBasis(const BelegZeile& beleg)
{
    switch (beleg.art) {
    case 13:
        return QStringLiteral("Wertgutschrift:");
    case 7:
        return QStringLiteral("Gutschrift:");
    default:
        return QStringLiteral("Rechnr:");
    }
}

QString artWort(int buchungsArt)
{
    switch (buchungsArt) {
    case Verkauf:
        return QStringLiteral("Verkauf: ");
    case Bezahlung:
        return QStringLiteral("Bezahlung: ");
    case Skonto:
        return QStringLiteral("Skonto: ");
    case Forderung:
        return QStringLiteral("Forderung: ");
    case Ueberzahlung:
        return QStringLiteral("Überzahlung: ");
    default:
        return {};
    }
}

}  // namespace

QString lieferNamensPrefix(const QString& lieferanschrift)
{
    const QString text = lieferanschrift.trimmed();
    if (text.isEmpty())
        return {};
    // Any line-break style splits the address: CR LF, CR alone or LF alone.
    QStringList zeilen = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A one-line address gives its first 15 characters.
    if (zeilen.size() == 1)
        return zeilen.first().left(15);
    const QString erste = zeilen.first().toUpper();
    // A salutation line is dropped before the name is taken, compared without case. "HERR" only
    // has to begin the line, while "FRAU" and "FIRMA" must be the whole line.
    if (erste.left(4) == QLatin1String("HERR") || erste == QLatin1String("FRAU") || erste == QLatin1String("FIRMA"))
        zeilen.removeFirst();
    // Up to 15 characters of the first remaining line and 15 of the last give at most 30, cut to
    // 20.
    return (zeilen.first().left(15) + zeilen.last().left(15)).left(20);
}

QString automatischerText(ImportModus modus, int buchungsArt, const BelegZeile& beleg,
                          const AdressZeile& adresse)
{
    const QString& nummer = beleg.vorgangsnummer;
    const QString& adressNummer = adresse.nummer;
    if (modus == ImportModus::Eingang) {
        const QString basis = beleg.art == 20 ? QStringLiteral("Lieferantengutschriftsnr: ")
                                              : QStringLiteral("Einrechnungsnr: ");
        return basis + nummer + QStringLiteral(" Liefernr:") + adressNummer;
    }
    QString text;
    // Kinds 0 to 5 get a kind word and the document-kind base. Storno lies in that range but has
    // no word, so a reversal starts with the base alone.
    if (buchungsArt >= Verkauf && buchungsArt <= Ueberzahlung)
        text = artWort(buchungsArt) + erloesBasis(beleg);
    text += nummer + QStringLiteral(" Kundennr:") + adressNummer;
    const QString name = lieferNamensPrefix(beleg.lieferanschrift);
    // The delivery name goes in front, separated by '>'.
    if (!name.isEmpty())
        text = name + QLatin1Char('>') + text;
    return text;
}

QStringList vorlagenFelder(const QString& vorlage)
{
    QStringList namen;
    // Each {name} is taken once, compared without case. A '{' without a later '}' ends the scan,
    // and empty braces are ignored.
    int p = vorlage.indexOf(QLatin1Char('{'));
    while (p >= 0) {
        const int q = vorlage.indexOf(QLatin1Char('}'), p + 1);
        if (q < 0)
            break;
        const QString name = vorlage.mid(p + 1, q - p - 1);
        if (!name.isEmpty() && !namen.contains(name, Qt::CaseInsensitive))
            namen << name;
        p = vorlage.indexOf(QLatin1Char('{'), q + 1);
    }
    return namen;
}

QString vorlageFuellen(const QString& vorlage, const Zusatzfelder& beleg, const Zusatzfelder& adresse)
{
    QString text = vorlage;
    int p = text.indexOf(QLatin1Char('{'));
    // A '{' as the last character cannot open a placeholder and stays as it is.
    while (p >= 0 && p < text.size() - 1) {
        const int q = text.indexOf(QLatin1Char('}'), p + 1);
        if (q < 0)
            break;
        const QString name = text.mid(p + 1, q - p - 1);
        // A name found in neither row is replaced by itself without braces: "{Foo}" becomes "Foo".
        // Document fields win over address fields.
        QString wert = name;
        if (const int b = beleg.index(name); b >= 0)
            wert = alsAnzeigeText(beleg.werte.value(b));
        else if (const int a = adresse.index(name); a >= 0)
            wert = alsAnzeigeText(adresse.werte.value(a));
        text.replace(p, q - p + 1, wert);
        // The search resumes after the inserted value, so braces inside a field's value are not
        // expanded.
        p = text.indexOf(QLatin1Char('{'), p + wert.size());
    }
    return text;
}

QString buchungstext(ImportModus modus, int buchungsArt, const BelegZeile& beleg, const AdressZeile& adresse,
                     bool eigenerText, const QString& vorlage)
{
    if (eigenerText)
        return vorlageFuellen(vorlage, beleg.zusatz, adresse.zusatz);
    return automatischerText(modus, buchungsArt, beleg, adresse);
}

BuchungsKonten buchungsKonten(ImportModus modus, int buchungsArt, int personenkonto, int konto)
{
    const bool erloese = modus == ImportModus::Erloese;
    // Revenue default: debit the personal account, credit the account, VAT in the credit column,
    // and the incoming import mirrors it. A discount keeps the sides but moves VAT to the other
    // column. An overpayment swaps the sides but keeps the default VAT column.
    if (buchungsArt == Ueberzahlung)
        return erloese ? BuchungsKonten{konto, personenkonto, false} : BuchungsKonten{personenkonto, konto, true};
    if (buchungsArt == Skonto)
        return erloese ? BuchungsKonten{personenkonto, konto, true} : BuchungsKonten{konto, personenkonto, false};
    return erloese ? BuchungsKonten{personenkonto, konto, false} : BuchungsKonten{konto, personenkonto, true};
}

}  // namespace fibuimport
