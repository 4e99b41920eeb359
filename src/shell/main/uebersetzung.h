#pragma once
// Qt's own dialogs, buttons and messages in German: the program speaks German throughout, so
// "Abbrechen", not "Cancel". Loads Qt's German catalogue (qtbase_de) from Qt's translations
// folder or, on a machine without it, from "translations" beside the program, and makes German
// (Germany) the default locale for number and date display. Call once, before the first widget.
// Returns false when no catalogue was found (the program then runs with Qt's English texts).

class QCoreApplication;

bool deutscheUebersetzungLaden(QCoreApplication& app);
