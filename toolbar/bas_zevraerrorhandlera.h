#pragma once

#include "platform/error.h"

#include <cstdint>

namespace korvane::basZEVRAErrorHandlerA {

// The information box of the persisted-property reader and writer: the error's
// description as text, OK alone, the error number in decimal as title. `flag` is
// accepted and not read. Returns when the box is closed.
void ShowError(const platform::Error& error, std::int32_t& flag);

} // namespace korvane::basZEVRAErrorHandlerA
