#pragma once
// Tells whether a statement typed into a query window only reads. The query windows show a
// read-only result; a statement that changes data must be refused before it reaches the server,
// because afterwards nothing can take the change back.
//
// Accepted: one SELECT (also WITH ..., SHOW, DESCRIBE, EXPLAIN), optionally ending in ";".
// Refused: any other first word, a second statement after ";", and any word that writes or
// changes the schema (INSERT, UPDATE, DELETE, INTO, ...) outside quoted texts, names and comments.

#include <QString>

// Empty when the statement only reads; otherwise the German reason for refusing it.
QString leseabfrageFehler(const QString& sql);
