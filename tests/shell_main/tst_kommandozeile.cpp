/*
 * Table-driven tests of Kommandozeile::auswerten, which turns the program arguments into a
 * configuration name and a run kind. Each row gives the arguments, the expected name and the
 * expected kind. auswerten() then checks that the flags unbeaufsichtigt, mitImport, mitExport and
 * mitKassenbuch follow from the kind alone. The rows show that options match regardless of case
 * and surrounding blanks, that only the first argument can be the name, and that an unknown option
 * or a second name gives Unbekannt.
 */
#include "shell/main/kommandozeile.h"

#include <QtTest>

using Lauf = Kommandozeile::Lauf;
// Registers Lauf with the meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Kommandozeile::Lauf)

class TstKommandozeile : public QObject {
    Q_OBJECT
private slots:
    void auswerten_data()
    {
        QTest::addColumn<QStringList>("parameter");
        QTest::addColumn<QString>("konfiguration");
        QTest::addColumn<Lauf>("lauf");

        // No arguments means no unattended run and no configuration.
        QTest::newRow("nothing") << QStringList{} << QString() << Lauf::Keiner;
        QTest::newRow("-in lower case") << QStringList{"-in"} << QString() << Lauf::Import;
        QTest::newRow("-IN") << QStringList{"-IN"} << QString() << Lauf::Import;
        QTest::newRow("-Aus mixed case") << QStringList{"-Aus"} << QString() << Lauf::Export;
        QTest::newRow("-inaus") << QStringList{"-inaus"} << QString() << Lauf::ImportExport;
        QTest::newRow("-ein") << QStringList{"-ein"} << QString() << Lauf::Eingang;
        // A configuration name first, then the option: both are taken.
        QTest::newRow("Filiale2 -EIN") << QStringList{"Filiale2", "-EIN"} << "Filiale2" << Lauf::Eingang;
        QTest::newRow("Filiale2 -AUS") << QStringList{"Filiale2", "-AUS"} << "Filiale2" << Lauf::Export;
        QTest::newRow("Filiale2 -inaus") << QStringList{"Filiale2", "-inaus"} << "Filiale2"
                                         << Lauf::ImportExport;
        QTest::newRow("-kasse") << QStringList{"-kasse"} << QString() << Lauf::Kassenbuch;
        QTest::newRow("Filiale2 -KASSE") << QStringList{"Filiale2", "-KASSE"} << "Filiale2" << Lauf::Kassenbuch;
        QTest::newRow("Filiale2 alone") << QStringList{"Filiale2"} << "Filiale2" << Lauf::Keiner;
        // The configuration name is kept untrimmed; only the test for "-" trims.
        QTest::newRow("configuration with blank") << QStringList{"Filiale 2 "} << "Filiale 2 "
                                                  << Lauf::Keiner;
        QTest::newRow("option with blanks") << QStringList{" -in "} << QString() << Lauf::Import;
        // A name after the option is not taken as the configuration.
        QTest::newRow("option first, name after") << QStringList{"-AUS", "Filiale2"} << QString()
                                                  << Lauf::Export;
        QTest::newRow("unknown option") << QStringList{"-EXPORT"} << QString() << Lauf::Unbekannt;
        // An empty first argument leaves the configuration empty, and the option after it still
        // counts.
        QTest::newRow("empty configuration -IN") << QStringList{"", "-IN"} << QString() << Lauf::Import;
        // A second non-option argument makes the run unknown, yet the first name is still kept.
        QTest::newRow("two names") << QStringList{"Filiale2", "Filiale3"} << "Filiale2"
                                   << Lauf::Unbekannt;
    }

    void auswerten()
    {
        QFETCH(QStringList, parameter);
        QFETCH(QString, konfiguration);
        QFETCH(Lauf, lauf);

        const Kommandozeile zeile = Kommandozeile::auswerten(parameter);
        QCOMPARE(zeile.konfiguration(), konfiguration);
        QCOMPARE(zeile.lauf(), lauf);
        // Every kind other than Keiner, Unbekannt included, counts as unattended.
        QCOMPARE(zeile.unbeaufsichtigt(), lauf != Lauf::Keiner);
        QCOMPARE(zeile.mitImport(), lauf == Lauf::Import || lauf == Lauf::ImportExport);
        QCOMPARE(zeile.mitExport(), lauf == Lauf::Export || lauf == Lauf::ImportExport);
        QCOMPARE(zeile.mitKassenbuch(), lauf == Lauf::Kassenbuch);
    }
};

QTEST_GUILESS_MAIN(TstKommandozeile)
#include "tst_kommandozeile.moc"
