#pragma once
// Bookings as one unit in the local journal: begun on construction, rolled back on destruction
// unless commit() was called. The import holds one per block of documents, each document in a
// savepoint of it, together with the records of the write-backs still to follow
// (RueckschreibProtokoll), so a document that fails part-way leaves no bookings behind.

#include <QSqlDatabase>

namespace fibuimport {

class JournalTransaktion {
public:
    explicit JournalTransaktion(QSqlDatabase db);  // throws std::runtime_error
    ~JournalTransaktion();
    JournalTransaktion(const JournalTransaktion&) = delete;
    JournalTransaktion& operator=(const JournalTransaktion&) = delete;

    void commit();  // throws std::runtime_error

private:
    QSqlDatabase db_;
    bool offen_ = false;
};

}  // namespace fibuimport
