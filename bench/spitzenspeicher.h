#pragma once
// Peak resident memory of the benchmark process over one measured run (Linux: VmHWM, reset
// through /proc/self/clear_refs). The reset first hands freed heap back to the system, so the
// peak of a run does not include what earlier runs of the same process left behind.

#include <QByteArray>
#include <QFile>

#include <malloc.h>

inline void spitzeZuruecksetzen()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Peak resident memory since the last reset, in MB.
inline double spitzeMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
