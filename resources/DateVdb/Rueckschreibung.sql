-- Write-backs to the merchandise database that are not yet confirmed: stored in the same
-- transaction as the bookings they confirm and deleted once the merchandise row holds the
-- values; whatever is left is completed at the next start. Art: 1 document flags, 2 payment
-- row, 3 cash-book entry. ErsteBuchNr..LetzteBuchNr: the bookings, removed when the row refuses.
CREATE TABLE Rueckschreibung (
  Nr INTEGER PRIMARY KEY AUTOINCREMENT,
  Art INTEGER,
  Tabelle VARCHAR(40),
  Schluesselfeld VARCHAR(40),
  Schluessel INTEGER,
  Kennzeichenfeld VARCHAR(40),
  Kennzeichen BOOLEAN,
  Buchungsfeld VARCHAR(40),
  BuchNr INTEGER,
  ErsteBuchNr INTEGER,
  LetzteBuchNr INTEGER
);
