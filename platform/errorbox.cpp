/*
 * Turns exceptions into numbered errors and shows them through msgBox, so an installed desktop
 * receives them too.
 */
#include "errorbox.h"

#include "desktop.h"

#include <new>

namespace platform {

void showErrorBox(const Error& error, const QString& procedure)
{
    QString title = QString::number(error.number());
    if (!procedure.isEmpty())
        title += QLatin1Char('>') + procedure;
    msgBox(error.description(), MsgButtons::OK, MsgIcon::Critical, title);
}

Error toError(const std::exception& e)
{
    // Tested first, so that an Error keeps its own number and source.
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return *error;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return Error::outOfMemory();
    const QString what = QString::fromUtf8(e.what());
    // Without a text the box would be blank, so the standard wording of 5 is used.
    return what.isEmpty() ? Error::invalidProcedureCall() : Error(5, what);
}

} // namespace platform
