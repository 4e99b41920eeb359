#pragma once
// Named placeholders for a statement that is executed for many rows (the INSERTs of bookings and
// write-back records): Qt's SQLite driver finds a positional placeholder through a name it formats
// anew for every value bound, a named one through the name given, which costs a fraction.
//   Platzhalter p(2, 18);   // two rows of 18 values
//   q.prepare("INSERT INTO Buchungen (...) VALUES " + p.werte());
//   q.bindValue(p[0], ...); ... q.bindValue(p[35], ...);   // row by row, value by value

#include <QString>
#include <QStringList>

namespace fibuimport {

class Platzhalter {
public:
    Platzhalter(int zeilen, int spalten)
        : spalten_(spalten)
    {
        for (int i = 0; i < zeilen * spalten; ++i)
            namen_ << QStringLiteral(":w%1").arg(i);
    }
    const QString& operator[](int i) const { return namen_[i]; }
    int anzahl() const { return int(namen_.size()); }
    // "(:w0, ..., :w17), (:w18, ...)": the rows for VALUES, all or the first `zeilen`.
    QString werte(int zeilen = -1) const
    {
        const int n = zeilen < 0 ? int(namen_.size()) : zeilen * spalten_;
        QString s;
        for (int i = 0; i < n; ++i) {
            if (i % spalten_ == 0)
                s += QLatin1String(i == 0 ? "(" : "), (");
            else
                s += QLatin1String(", ");
            s += namen_[i];
        }
        return n == 0 ? s : s + QLatin1Char(')');
    }

private:
    int spalten_;
    QStringList namen_;
};

}  // namespace fibuimport
