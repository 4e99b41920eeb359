// The hand-written number formatting of the export lines against the string forms it
// replaces: the same text for amounts, rates and journal numbers, also for the values where
// a shortcut could round differently (ties, halves of a cent, huge or tiny values).

#include "export/feldbytes.h"
#include "store/zahlen.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

QByteArray betrag(double wert, int stellen)
{
    std::string out;
    FeldBytes::betrag(out, wert, stellen);
    return QByteArray::fromStdString(out);
}

QByteArray zahl(double wert)
{
    std::string out;
    FeldBytes::zahl(out, wert);
    return QByteArray::fromStdString(out);
}

QByteArray erwarteteZahl(double wert)
{
    QString text = QString::number(wert, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text.toLatin1();
}

// Values of every magnitude the journal holds, and some it should not.
double zufallswert(QRandomGenerator& zufall)
{
    const double mantisse = zufall.generateDouble();
    const int exponent = zufall.bounded(-8, 16);
    const double wert = mantisse * std::pow(10.0, exponent);
    return zufall.bounded(4) == 0 ? -wert : wert;
}

}  // namespace

class TstFeldBytes : public QObject {
    Q_OBJECT

private slots:
    void betragWieZahlZuText_data();
    void betragWieZahlZuText();
    void zahlWieQString_data();
    void zahlWieQString();
    void zufallswerteGleich();
};

void TstFeldBytes::betragWieZahlZuText_data()
{
    QTest::addColumn<double>("wert");
    QTest::addColumn<int>("stellen");
    const double werte[] = {0.0, -0.0, 0.005, 0.015, 1.005, 2.675, 0.125, 10.0 / 3, 11.19, 1190.0 / 1.19,
                            99999999.995, 9999999999.99, 1e12 + 0.5, 1e13, 1e15, 1e20, -2.5, -0.001,
                            std::nan(""), INFINITY};
    for (const double w : werte)
        for (const int stellen : {0, 2, 4})
            QTest::addRow("%.17g / %d", w, stellen) << w << stellen;
}

void TstFeldBytes::betragWieZahlZuText()
{
    QFETCH(double, wert);
    QFETCH(int, stellen);
    QCOMPARE(betrag(wert, stellen), ZahlZuText(stellen, wert).toLatin1());
}

void TstFeldBytes::zahlWieQString_data()
{
    QTest::addColumn<double>("wert");
    // Exact ties after the fifteenth digit (binary fractions) round half up in one formatter
    // and half to even in another; then come whole, tiny, huge and odd values.
    const double werte[] = {1234567890123.125, 1234567890123.375, 12345678901.03125, 8091.0 / 65536,
                            0.1234649658203125, 0.5, 11.19, 10.0 / 1.19, -2.345, 0.0, -0.0, 42.0, 1e15,
                            1e14 - 0.5, 99999999999999.99, 1e-4, 9.9999999999999e-5, 1e-7, 1e20, -1e20,
                            std::nan(""), INFINITY, -INFINITY,
                            // amounts in cents, up to fifteen digits, and just beside them
                            0.01, -0.01, 0.1, 123.4, -123.45, 9999999999999.99, -9999999999999.99,
                            1e13 - 0.01, 1e13 + 0.01, 0.01 + 1e-15, 1.005, 2.675};
    for (const double w : werte)
        QTest::addRow("%.17g", w) << w;
}

void TstFeldBytes::zahlWieQString()
{
    QFETCH(double, wert);
    QCOMPARE(zahl(wert), erwarteteZahl(wert));
}

void TstFeldBytes::zufallswerteGleich()
{
    QRandomGenerator zufall(20241231);
    for (int i = 0; i < 200000; ++i) {
        const double wert = zufallswert(zufall);
        const double cent = Runden(2, wert);
        if (zahl(wert) != erwarteteZahl(wert) || zahl(cent) != erwarteteZahl(cent) || betrag(cent, 2) != ZahlZuText(2, cent).toLatin1()
            || betrag(wert, 4) != ZahlZuText(4, wert).toLatin1())
            QFAIL(qPrintable(QStringLiteral("%1 anders geschrieben").arg(wert, 0, 'g', 17)));
    }
}

QTEST_GUILESS_MAIN(TstFeldBytes)
#include "tst_feldbytes.moc"
