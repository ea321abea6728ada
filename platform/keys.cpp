#include "keys.h"

#include "types.h"

#include <QGuiApplication>

#include <array>
#include <utility>

namespace platform {

namespace {

// Qt keys whose virtual-key code is not their own value. Symbols are placed on the
// key that carries them on a US keyboard, shifted or not, as the environment reports them.
constexpr std::array<std::pair<int, std::int16_t>, 70> keyTable{{
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},  // Shift+Tab arrives as its own key in Qt
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},
}};

// Keys that carry no US character give the code of the key at the same place on a US
// keyboard, as the OEM codes go by the key rather than its letter. X11 and Wayland report
// the place as an evdev key code plus 8.
constexpr std::array<std::pair<quint32, std::int16_t>, 47> keyPlaceTable{{
    {49, 0xC0},  // ` ~
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {20, 0xBD}, {21, 0xBB},  // - =
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {34, 0xDB}, {35, 0xDD}, {51, 0xDC},  // [ ] backslash
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {47, 0xBA}, {48, 0xDE},  // ; '
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
    {59, 0xBC}, {60, 0xBE}, {61, 0xBF},  // , . /
}};
constexpr quint32 IsoExtraKey = 94;  // the key beside the left Shift on ISO keyboards
constexpr std::int16_t VkOem102 = 0xE2;

// Without the place (synthetic key events), the letters of the common European layouts
// by the place their layout gives them.
constexpr std::array<std::pair<int, std::int16_t>, 14> letterPlaceTable{{
    {Qt::Key_Adiaeresis, 0xDE}, {Qt::Key_Odiaeresis, 0xBA}, {Qt::Key_Udiaeresis, 0xDB}, {Qt::Key_ssharp, 0xBD},
    {Qt::Key_Eacute, '2'}, {Qt::Key_Egrave, '7'}, {Qt::Key_Ccedilla, '9'}, {Qt::Key_Agrave, '0'},
    {Qt::Key_Ugrave, 0xDE}, {Qt::Key_Ntilde, 0xBA}, {Qt::Key_Aring, 0xDB}, {Qt::Key_AE, 0xBA},
    {Qt::Key_Ooblique, 0xDE}, {Qt::Key_section, 0xC0},
}};

std::int16_t keyOfPlace(const QKeyEvent& event)
{
    const quint32 place = event.nativeScanCode();
    if (place == 0)
        return 0;
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return 0;
    if (place == IsoExtraKey)
        return VkOem102;
    for (const auto& [code, vk] : keyPlaceTable) {
        if (code == place)
            return vk;
    }
    return 0;
}

std::int16_t keyOfLetter(int qtKey)
{
    for (const auto& [key, vk] : letterPlaceTable) {
        if (key == qtKey)
            return vk;
    }
    return 0;
}

constexpr std::int16_t VkNumpad0 = 96;
constexpr std::int16_t VkF1 = 112;

// Keys of the numeric keypad with Num Lock on.
std::int16_t keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::int16_t(VkNumpad0 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
    }
}

} // namespace

std::int16_t virtualKeyFromQt(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::int16_t('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::int16_t('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return std::int16_t(VkF1 + (qtKey - Qt::Key_F1));
    for (const auto& [key, vk] : keyTable) {
        if (key == qtKey)
            return vk;
    }
    return 0;
}

std::int16_t shiftFromQt(Qt::KeyboardModifiers modifiers)
{
#ifdef Q_OS_MACOS
    // Qt reports the Control key as Meta on macOS.
    const Qt::KeyboardModifier ctrl = Qt::MetaModifier;
#else
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier;
#endif
    std::int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftMask;
    if (modifiers & ctrl)
        shift |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= AltMask;
    return shift;
}

std::int16_t mouseButtonFromQt(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return LeftButton;
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return 0;
    }
}

KeyCodeShift fromQt(const QKeyEvent& event)
{
    KeyCodeShift result;
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier)
        result.keyCode = keypadKey(key);
    if (result.keyCode == 0)
        result.keyCode = virtualKeyFromQt(key);
    if (result.keyCode == 0)
        result.keyCode = keyOfPlace(event);
    if (result.keyCode == 0)
        result.keyCode = keyOfLetter(key);
    result.shift = shiftFromQt(event.modifiers());
    return result;
}

int qtKeyFromVirtualKey(std::int16_t keyCode)
{
    if (keyCode >= 'A' && keyCode <= 'Z')
        return Qt::Key_A + (keyCode - 'A');
    if (keyCode >= '0' && keyCode <= '9')
        return Qt::Key_0 + (keyCode - '0');
    if (keyCode >= VkNumpad0 && keyCode <= VkNumpad0 + 9)
        return Qt::Key_0 + (keyCode - VkNumpad0);
    if (keyCode >= VkF1 && keyCode < VkF1 + 24)
        return Qt::Key_F1 + (keyCode - VkF1);
    switch (keyCode) {
    case 106: return Qt::Key_Asterisk;
    case 107: return Qt::Key_Plus;
    case 109: return Qt::Key_Minus;
    case 110: return Qt::Key_Period;
    case 111: return Qt::Key_Slash;
    default: break;
    }
    // The first Qt key of the table with this code is the unshifted one.
    for (const auto& [key, vk] : keyTable) {
        if (vk == keyCode)
            return key;
    }
    return 0;
}

} // namespace platform
