#pragma once

// The data objects, over SQLite. One header for the whole set of objects.
#include "command.h"
#include "connection.h"
#include "field.h"
#include "recordset.h"
