/*
 * Runs a statement as it is when no values are given; otherwise prepares it and binds each value
 * by position.
 */
#include "dataaccess/anweisungmitwerten.h"

bool mitWertenAusfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte)
{
    if (werte.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < werte.size(); ++i)
        q.bindValue(i, werte.at(i));
    return q.exec();
}
