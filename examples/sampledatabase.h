#pragma once

#include <QString>

// The demo's own copy of the sample stock, in a writable folder of the user's
// ($XDG_DATA_HOME/korvane-demo unless the application's data location says otherwise).
// The first call creates the file from the bundled sample.sql, under a temporary name
// that becomes sample.db only once it is complete; later calls find it. Throws
// platform::Error when the folder or the file cannot be made, and when sample.db is no
// Items database (the description says how to start again from a fresh sample).
QString ensureSampleDatabase();

// The window design saved beside the database.
QString designFilePath();
