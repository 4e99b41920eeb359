#pragma once
// The save dialog of the program: starts in the user's home (or the given folder) and accepts
// only a file in a folder that exists, asking again after a German message otherwise; a run
// would fail later, after the user has waited for it. Empty when the user cancels.

#include <QString>

class QWidget;

QString speicherortWaehlen(QWidget* parent, const QString& titel, const QString& filter,
                           const QString& startOrdner = QString());
// The reason a chosen path cannot be written to, or empty when its folder exists.
QString speicherortFehler(const QString& pfad);
