#pragma once

#include "error.h"

#include <QString>

#include <exception>
#include <utility>

namespace platform {

// The error box: the description as text, the critical icon, OK, titled with the
// number alone or with the number followed by ">" and `procedure`.
void showErrorBox(const Error& error, const QString& procedure = {});

// Any exception as the environment's error (std::bad_alloc as 7 "Out of memory", others as 5).
Error toError(const std::exception& e);

// Runs `f`; an error shows the error box (titled with `procedure` when one is given)
// and is swallowed, so the caller goes on with its next statement. Returns whether
// `f` ran to its end.
template <class F>
bool trap(const QString& procedure, F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const Error& e) {
        showErrorBox(e, procedure);
    } catch (const std::exception& e) {
        showErrorBox(toError(e), procedure);
    }
    return false;
}

// The guard for every Qt signal that carries a user action into the library: an error
// ends the action with the error box titled with the number alone. Nothing escapes
// into Qt's event loop.
template <class F>
bool userAction(F&& f)
{
    return trap(QString(), std::forward<F>(f));
}

// Runs `f` and ignores any error, without a box.
template <class F>
void ignoreErrors(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception&) {
    }
}

} // namespace platform
