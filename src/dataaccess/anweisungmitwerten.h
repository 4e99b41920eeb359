#pragma once
// A statement run with its values. Without values it goes as it is (one round trip); with values
// it is prepared and the values are bound in order. False when the database refuses the
// statement; the query then holds the error.

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

bool mitWertenAusfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte);
