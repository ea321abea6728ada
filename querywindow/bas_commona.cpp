#include "bas_commona.h"

#include "controls/textbox.h"
#include "platform/errorbox.h"
#include "platform/form.h"

#include <QComboBox>
#include <QLineEdit>

namespace korvane::basCommonA {

void SelectActiveText(platform::Form& frm)
{
    platform::ignoreErrors([&] {
        QWidget* control = frm.ActiveControl();
        // The edit field inside an editable combo box stands for the combo box.
        if (control && qobject_cast<QComboBox*>(control->parentWidget()) && qobject_cast<QLineEdit*>(control))
            control = control->parentWidget();
        if (auto* text = qobject_cast<platform::TextBox*>(control)) {
            text->setSelStart(0);
            text->setSelLength(int(text->Text().size()));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // A combo box that is not editable has no text to select.
            if (QLineEdit* edit = combo->lineEdit())
                edit->setSelection(0, int(edit->text().size()));
        }
    });
}

} // namespace korvane::basCommonA
