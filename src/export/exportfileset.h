#pragma once
// The files of one export run, put in place together with the run's export marks: all of
// them or none.
//
// Call sequence:
//   ExportFileSet dateien(journal, verzeichnis);       // completes what an interrupted run left
//   QIODevice& f = dateien.add("EXTF_Buchungsstapel.csv");   // write the file into f
//   ...
//   dateien.commit(buchNrs);   // throws ExportError; afterwards files in place, bookings marked
// Leaving the scope without commit removes the temporary files: no new file, no mark, and the
// files of earlier runs stay as they were (also after a failed write or a full disk).
//
// commit: every file is written under a temporary name beside its final name and synced to
// disk; then one journal transaction sets the marks and records the pending renames; then the
// files are renamed over their final names and the record is cleared. A kill before the
// transaction leaves the old files and no marks; a kill after it leaves a record that
// abschliessen() completes: at program start and at the start of every export run (the
// constructor). The record lives in the journal database (table ExportDateien) beside the
// marks. The journal connection is not owned; the devices belong to the set.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;

class ExportFileSet {
public:
    // Throws ExportError when the renames of an earlier run cannot be completed: a new run
    // must not put its files in place before them.
    ExportFileSet(const QSqlDatabase& journal, const QString& verzeichnis);
    ~ExportFileSet();
    ExportFileSet(const ExportFileSet&) = delete;
    ExportFileSet& operator=(const ExportFileSet&) = delete;

    // A new file by its final name in the directory; the device is open for writing.
    QIODevice& add(const QString& name);
    // Keeps a copy of every file of the set in this sub-directory of the directory (e.g.
    // "Archiv/2024-05-06_07-08-09"), put in place together with the files, so a file that a
    // later run overwrites can be recovered. Call before commit.
    void archivieren(const QString& unterverzeichnis);
    // Syncs the files, marks the bookings (Export=1) and puts the files in place. imSchritt
    // runs inside the journal transaction of the marks (the export protocol row); when it
    // throws, nothing is marked and no file is put in place.
    void commit(const QList<qint64>& buchNrs = {}, const std::function<void()>& imSchritt = {});
    // The names of the files added, in order.
    QStringList namen() const;
    // The archive directory (absolute), empty when the set keeps no copy.
    QString archivPfad() const;
    // The final path of a file added by name.
    QString pfad(const QString& name) const;
    // Time in ns the set spent on what makes it all-or-nothing, beyond writing the files and
    // setting the marks: the records of the files, the syncs, the temporary names and renames.
    qint64 protokollNs() const { return protokollNs_; }

    // Completes the renames of runs whose marks were committed, and removes the temporary
    // files of runs that never got that far. Returns one German line per rename that failed
    // (its record stays for the next attempt).
    static QStringList abschliessen(const QSqlDatabase& journal);

private:
    struct Datei;
    void verwerfen();
    void archivKopien();

    QSqlDatabase journal_;
    QString verzeichnis_;
    QString lauf_;
    std::vector<std::unique_ptr<Datei>> dateien_;
    bool festgeschrieben_ = false;
    QString archiv_;
    qint64 protokollNs_ = 0;
};
