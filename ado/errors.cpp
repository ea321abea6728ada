/*
 * Builds the error values of the data objects; nothing is thrown here, the callers throw what they
 * get back. The numbers come from enums.h, and the source text separates a broken rule of the
 * objects from a failure in the database below them.
 */
#include "errors.h"

#include "enums.h"

#include <sqlite3.h>

namespace ado::errors {

namespace {
// Built during static initialization, so no error may be made from another file's static
// initializer.
const QString adoSource = QStringLiteral("ADODB");
const QString providerSource = QStringLiteral("SQLite");
} // namespace

platform::Error noCurrentRecord()
{
    return platform::Error(errNoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                          "Requested operation requires a current record."),
                           adoSource);
}

platform::Error objectClosed()
{
    return platform::Error(errObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                           adoSource);
}

platform::Error objectOpen()
{
    return platform::Error(errObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                           adoSource);
}

platform::Error itemNotFound()
{
    return platform::Error(errItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                          "name or ordinal."),
                           adoSource);
}

platform::Error noConnection()
{
    return platform::Error(errNoConnection,
                           QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                          "closed or invalid in this context."),
                           adoSource);
}

// Carries the general number 3219, so only the description tells the cause.
platform::Error requeryOfDataChange()
{
    return platform::Error(errIllegalOperation,
                           QStringLiteral("Operation is not allowed in this context. The recordset's statement "
                                          "changes data; running it again would change it again."),
                           adoSource);
}

// Call it before anything else uses or closes the handle, because the message belongs to the last
// failure on it. Null stands for a handle that SQLite could not allocate.
platform::Error provider(sqlite3* db)
{
    // sqlite3_errmsg never holds the file name or the connection string, only the cause.
    const char* message = db ? sqlite3_errmsg(db) : "out of memory";
    // fromUtf8 copies the text, so the error outlives the handle.
    return provider(QString::fromUtf8(message));
}

platform::Error provider(const QString& message)
{
    return platform::Error(errProvider, message, providerSource);
}

} // namespace ado::errors
