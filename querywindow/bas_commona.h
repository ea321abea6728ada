#pragma once

namespace platform {
class Form;
}

namespace korvane::basCommonA {

// Selects the whole text of `frm`'s active control when that control is a text box or
// a combo box; any other control, or none, is left alone. Never fails: every error is
// ignored.
void SelectActiveText(platform::Form& frm);

} // namespace korvane::basCommonA
