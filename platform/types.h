#pragma once

#include <cstdint>

namespace platform {

// The hosting environment's 16-bit Boolean: True is -1. A stored 1 stays 1 and
// counts as False wherever a flag is compared with True.
using Boolean = std::int16_t;
inline constexpr Boolean True = -1;
inline constexpr Boolean False = 0;

inline constexpr Boolean toBoolean(bool b) { return b ? True : False; }

// Shift mask of key and mouse events.
inline constexpr std::int16_t ShiftMask = 1;
inline constexpr std::int16_t CtrlMask = 2;
inline constexpr std::int16_t AltMask = 4;

// Mouse buttons of MouseDown.
inline constexpr std::int16_t LeftButton = 1;
inline constexpr std::int16_t RightButton = 2;
inline constexpr std::int16_t MiddleButton = 4;

} // namespace platform
