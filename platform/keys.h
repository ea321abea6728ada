#pragma once

#include <QKeyEvent>

#include <cstdint>

namespace platform {

// Virtual-key codes that the library tests.
namespace vk {
inline constexpr std::int16_t Escape = 27;
inline constexpr std::int16_t PageUp = 33;
inline constexpr std::int16_t PageDown = 34;
inline constexpr std::int16_t Left = 37;
inline constexpr std::int16_t Right = 39;
inline constexpr std::int16_t Apps = 93;   // the context-menu key
inline constexpr std::int16_t F5 = 116;
} // namespace vk

struct KeyCodeShift {
    std::int16_t keyCode = 0;  // virtual-key code, 0 when the key has none
    std::int16_t shift = 0;    // 1 Shift, 2 Ctrl, 4 Alt, added together
};

// A Qt key event as the environment's KeyCode and Shift. A key with no US character
// (Ä, é) takes the code of the key at its place on a US keyboard (the OEM codes there).
KeyCodeShift fromQt(const QKeyEvent& event);
std::int16_t virtualKeyFromQt(int qtKey);
std::int16_t shiftFromQt(Qt::KeyboardModifiers modifiers);
// A mouse button as MouseDown gives it: 1 left, 2 right, 4 middle; 0 for any other.
std::int16_t mouseButtonFromQt(Qt::MouseButton button);
// The reverse, for tests and menus: a Qt key for a virtual-key code.
int qtKeyFromVirtualKey(std::int16_t keyCode);

} // namespace platform
