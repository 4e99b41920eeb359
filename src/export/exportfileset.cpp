#include "export/exportfileset.h"

#include "export/exporterror.h"
#include "export/exportmarkierung.h"
#include "store/failpoint.h"
#include "store/sicherungspunkt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>
#include <system_error>

namespace {

// Stand of a recorded file: written under its temporary name, marks not yet committed; or
// marks committed and the rename pending.
constexpr int kAngelegt = 0;
constexpr int kUmbenennen = 1;

const QString kTabelle = QStringLiteral("ExportDateien");

QSqlQuery ausfuehren(const QSqlDatabase& db, const QString& sql, const QVariantList& werte = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw ExportError(q.lastError().text());
    for (const QVariant& v : werte)
        q.addBindValue(v);
    if (!q.exec())
        throw ExportError(q.lastError().text());
    return q;
}

void tabelleAnlegen(const QSqlDatabase& db)
{
    ausfuehren(db, QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kTabelle
                       + QStringLiteral(" (Lauf TEXT NOT NULL, Temp TEXT NOT NULL, Ziel TEXT NOT NULL, "
                                        "Stand INTEGER NOT NULL)"));
}

// Replaces the target in one step (the old file or the new one, never neither). QFile::rename
// refuses an existing target, so the standard library does the replacing rename.
bool ersetzen(const QString& temp, const QString& ziel, QString* fehler)
{
    std::error_code ec;
    std::filesystem::rename(QFileInfo(temp).filesystemFilePath(), QFileInfo(ziel).filesystemFilePath(), ec);
    if (ec && fehler)
        *fehler = QString::fromLocal8Bit(ec.message());
    return !ec;
}

// The temporary file and what a killed writer may have left beside it (QSaveFile's own
// temporary file is the name plus a suffix).
void entfernen(const QString& temp)
{
    QFile::remove(temp);
    const QFileInfo info(temp);
    QDir dir = info.dir();
    for (const QString& rest : dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        dir.remove(rest);
}

// Adds the time of its scope to a counter.
class Messung {
public:
    explicit Messung(qint64& summe) : summe_(summe) { uhr_.start(); }
    ~Messung() { summe_ += uhr_.nsecsElapsed(); }
    Messung(const Messung&) = delete;
    Messung& operator=(const Messung&) = delete;

private:
    qint64& summe_;
    QElapsedTimer uhr_;
};

}  // namespace

struct ExportFileSet::Datei {
    QString name;
    QString ziel;
    QString temp;
    QSaveFile file;
    bool gesichert = false;  // synced and renamed to temp
    bool kopie = false;      // a copy of the archive
    explicit Datei(const QString& tempPfad) : file(tempPfad) {}
};

ExportFileSet::ExportFileSet(const QSqlDatabase& journal, const QString& verzeichnis)
    : journal_(journal), verzeichnis_(verzeichnis),
      lauf_(QString::number(QRandomGenerator::global()->generate64(), 36))
{
    Messung m(protokollNs_);
    tabelleAnlegen(journal_);
    const QStringList offen = abschliessen(journal_);
    if (!offen.isEmpty())
        throw ExportError(offen.join(QLatin1Char('\r')));
}

ExportFileSet::~ExportFileSet()
{
    if (!festgeschrieben_)
        verwerfen();
}

QString ExportFileSet::pfad(const QString& name) const
{
    return QDir(verzeichnis_).filePath(name);
}

QIODevice& ExportFileSet::add(const QString& name)
{
    const QString ziel = pfad(name);
    auto d = std::make_unique<Datei>(ziel + QLatin1Char('.') + lauf_ + QStringLiteral(".tmp"));
    d->name = name;
    d->ziel = ziel;
    d->temp = d->file.fileName();
    // Recorded before the file exists, so a kill while writing leaves nothing that the next
    // start does not find and remove.
    Messung m(protokollNs_);
    ausfuehren(journal_, QStringLiteral("INSERT INTO ") + kTabelle + QStringLiteral(" (Lauf, Temp, Ziel, Stand) VALUES (?,?,?,?)"),
               {lauf_, d->temp, d->ziel, kAngelegt});
    if (!d->file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("Die Datei %1 kann nicht erstellt werden: %2").arg(ziel, d->file.errorString()));
    dateien_.push_back(std::move(d));
    return dateien_.back()->file;
}

void ExportFileSet::archivieren(const QString& unterverzeichnis)
{
    archiv_ = unterverzeichnis;
}

QStringList ExportFileSet::namen() const
{
    QStringList out;
    for (const auto& d : dateien_)
        if (!d->kopie)
            out << d->name;
    return out;
}

QString ExportFileSet::archivPfad() const
{
    return archiv_.isEmpty() ? QString() : QDir(verzeichnis_).filePath(archiv_);
}

// The copies of the archive, each a further file of the set under a temporary name. A hard
// link costs nothing and keeps the bytes even when a later run replaces the file; where the
// file system has none, the bytes are copied and synced.
void ExportFileSet::archivKopien()
{
    const QString dir = archivPfad();
    if (!QDir().mkpath(dir))
        throw ExportError(QStringLiteral("Das Archivverzeichnis %1 kann nicht angelegt werden.").arg(dir));
    const size_t anzahl = dateien_.size();
    for (size_t i = 0; i < anzahl; ++i) {
        const Datei& quelle = *dateien_[i];
        const QString ziel = QDir(dir).filePath(quelle.name);
        auto d = std::make_unique<Datei>(ziel + QLatin1Char('.') + lauf_ + QStringLiteral(".tmp"));
        d->name = QDir(archiv_).filePath(quelle.name);
        d->ziel = ziel;
        d->temp = d->file.fileName();
        d->kopie = true;
        ausfuehren(journal_, QStringLiteral("INSERT INTO ") + kTabelle + QStringLiteral(" (Lauf, Temp, Ziel, Stand) VALUES (?,?,?,?)"),
                   {lauf_, d->temp, d->ziel, kAngelegt});
        std::error_code ec;
        std::filesystem::create_hard_link(QFileInfo(quelle.temp).filesystemFilePath(),
                                          QFileInfo(d->temp).filesystemFilePath(), ec);
        if (ec) {
            QFile lesen(quelle.temp);
            if (!lesen.open(QIODevice::ReadOnly) || !d->file.open(QIODevice::WriteOnly))
                throw ExportError(QStringLiteral("Die Archivkopie %1 kann nicht erstellt werden: %2")
                                      .arg(ziel, d->file.errorString()));
            while (!lesen.atEnd()) {
                const QByteArray block = lesen.read(1 << 20);
                if (block.isEmpty() || d->file.write(block) != block.size())
                    throw ExportError(QStringLiteral("Die Archivkopie %1 kann nicht geschrieben werden: %2")
                                          .arg(ziel, d->file.errorString()));
            }
            if (!d->file.commit())
                throw ExportError(QStringLiteral("Die Archivkopie %1 kann nicht geschrieben werden: %2")
                                      .arg(ziel, d->file.errorString()));
        }
        d->gesichert = true;
        dateien_.push_back(std::move(d));
    }
}

void ExportFileSet::commit(const QList<qint64>& buchNrs, const std::function<void()>& imSchritt)
{
    for (const auto& d : dateien_) {
        // Writing the bytes out is the plain export's work; the sync and the rename are not.
        if (!d->file.flush())
            throw ExportError(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                  .arg(d->ziel, d->file.errorString()));
        Messung m(protokollNs_);
        if (!d->file.commit())
            throw ExportError(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                  .arg(d->ziel, d->file.errorString()));
        d->gesichert = true;
        FAILPOINT("export.datei-gesichert");
    }
    if (!archiv_.isEmpty())
        archivKopien();
    {
        Sicherungspunkt tx(journal_, QStringLiteral("exportdateien"));
        if (!tx.aktiv())
            throw ExportError(tx.fehler());
        {
            Messung m(protokollNs_);
            ausfuehren(journal_, QStringLiteral("UPDATE ") + kTabelle + QStringLiteral(" SET Stand=? WHERE Lauf=?"),
                       {kUmbenennen, lauf_});
        }
        exportMarkieren(journal_, buchNrs);
        if (imSchritt)
            imSchritt();
        FAILPOINT("export.vor-commit");
        if (!tx.commit())
            throw ExportError(tx.fehler());
    }
    festgeschrieben_ = true;
    FAILPOINT("export.nach-commit");
    Messung m(protokollNs_);
    const QStringList fehler = abschliessen(journal_);
    if (!fehler.isEmpty())
        throw ExportError(fehler.join(QLatin1Char('\r')));
}

void ExportFileSet::verwerfen()
{
    for (const auto& d : dateien_) {
        d->file.cancelWriting();
        entfernen(d->temp);
    }
    try {
        ausfuehren(journal_, QStringLiteral("DELETE FROM ") + kTabelle + QStringLiteral(" WHERE Lauf=? AND Stand=?"),
                   {lauf_, kAngelegt});
    } catch (const ExportError&) {
        // The next start removes the record (and finds no file left to remove).
    }
}

QStringList ExportFileSet::abschliessen(const QSqlDatabase& journal)
{
    QStringList fehler;
    struct Eintrag {
        qint64 id;
        QString temp;
        QString ziel;
        int stand;
    };
    QList<Eintrag> eintraege;
    try {
        tabelleAnlegen(journal);
        QSqlQuery q = ausfuehren(journal, QStringLiteral("SELECT rowid, Temp, Ziel, Stand FROM ") + kTabelle
                                              + QStringLiteral(" ORDER BY rowid"));
        while (q.next())
            eintraege.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    } catch (const ExportError& e) {
        return {e.message()};
    }
    for (const Eintrag& e : eintraege) {
        QString grund;
        if (e.stand == kUmbenennen && QFile::exists(e.temp) && !ersetzen(e.temp, e.ziel, &grund)) {
            fehler << QStringLiteral("Die Datei %1 konnte nicht an ihren Platz gebracht werden (%2); "
                                     "die Buchungen sind als exportiert markiert, die Datei liegt als %3 vor.")
                          .arg(e.ziel, grund, e.temp);
            continue;
        }
        if (e.stand == kAngelegt)
            entfernen(e.temp);
        else
            FAILPOINT("export.umbenannt");
        try {
            ausfuehren(journal, QStringLiteral("DELETE FROM ") + kTabelle + QStringLiteral(" WHERE rowid=?"), {e.id});
        } catch (const ExportError&) {
            // Left for the next attempt, which finds the file already in place.
        }
    }
    return fehler;
}
