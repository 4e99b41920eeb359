#pragma once
// An all-or-nothing unit on an SQLite connection: a named SAVEPOINT that is rolled back unless
// commit() succeeded. Nests inside an open transaction or another savepoint.
//
// Use: Sicherungspunkt sp(db, "konvert"); ... if (!sp.commit()) error; (leaving the scope
// without commit rolls back).
// Many units in a row on one connection (a run's documents) share the statements, prepared once:
//   Sicherungspunkte belege(db, "beleg");  ...  Sicherungspunkt sp(belege);
// Those must be gone before the connection changes its journal mode.

#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlQuery;

class Sicherungspunkte {
public:
    Sicherungspunkte(const QSqlDatabase& db, const QString& name);
    ~Sicherungspunkte();
    Sicherungspunkte(const Sicherungspunkte&) = delete;
    Sicherungspunkte& operator=(const Sicherungspunkte&) = delete;

private:
    friend class Sicherungspunkt;
    QSqlDatabase db_;
    QString name_;
    std::unique_ptr<QSqlQuery> setzen_;
    std::unique_ptr<QSqlQuery> freigeben_;
};

class Sicherungspunkt {
public:
    Sicherungspunkt(const QSqlDatabase& db, const QString& name);
    explicit Sicherungspunkt(Sicherungspunkte& anweisungen);
    ~Sicherungspunkt();
    Sicherungspunkt(const Sicherungspunkt&) = delete;
    Sicherungspunkt& operator=(const Sicherungspunkt&) = delete;

    bool aktiv() const { return aktiv_; }
    QString fehler() const { return fehler_; }
    bool commit();

private:
    QSqlDatabase db_;
    QString name_;
    Sicherungspunkte* anweisungen_ = nullptr;
    QString fehler_;
    bool aktiv_ = false;
};
