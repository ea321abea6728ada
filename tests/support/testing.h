#pragma once

#include "platform/error.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <ostream>

// Helpers of every test program.

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The error that `f` throws, or none.
template <typename F>
std::optional<platform::Error> errorOf(F&& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e;
    }
    return std::nullopt;
}

// The number of the error that `f` throws; 0 when it throws none.
template <typename F>
std::int32_t errorNumber(F&& f)
{
    const auto e = errorOf(f);
    return e ? e->number() : 0;
}
