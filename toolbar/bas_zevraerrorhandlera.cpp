/*
 * Puts an error in front of the user as a plain message box, after which control goes back to the
 * caller.
 */
#include "bas_zevraerrorhandlera.h"

#include "platform/desktop.h"

#include <QString>

namespace korvane::basZEVRAErrorHandlerA {

void ShowError(const platform::Error& error, std::int32_t& flag)
{
    Q_UNUSED(flag);
    platform::msgBox(error.description(), platform::MsgButtons::OK, platform::MsgIcon::Information,
                     QString::number(error.number()));
}

} // namespace korvane::basZEVRAErrorHandlerA
