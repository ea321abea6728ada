#pragma once

#include <QString>

// The demo's own copy of the sample stock, in a writable folder of the user's
// ($XDG_DATA_HOME/korvane-demo unless the application's data location says otherwise).
// The first call creates the file from the bundled sample.sql; later calls find it.
// Throws platform::Error when the folder or the file cannot be made; a half-made file
// is removed.
QString ensureSampleDatabase();

// The window design saved beside the database.
QString designFilePath();
