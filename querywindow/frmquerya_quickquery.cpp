// The query window's side of the quick-query menu: a right click on the record list.

#include "frmquerya.h"
#include "frmqueryapupmenua.h"

#include "controls/textbox.h"
#include "platform/errorbox.h"
#include "platform/types.h"

// Every step that fails is skipped without a message and the next one runs, so the SQL
// box and the confirmation come even when the menu could not be built, and a statement
// that the database refuses leaves the window as it was.
//
// The caption is left as it is during the confirmation: an empty title bar after No or a
// refused statement would tell the user nothing.
void frmQueryA::ctlRSLV_MouseDown(std::int16_t Button, std::int16_t, float, float)
{
    if (Button != platform::RightButton)
        return;

    // The menu form is built afresh from the recordset shown now, so the old load goes
    // first, with the connection and the recordset it held.
    platform::ignoreErrors([] { frmQueryAPUPMenuA::instance().Unload(); });

    platform::ignoreErrors([&] {
        frmQueryAPUPMenuA& menuForm = frmQueryAPUPMenuA::instance();
        menuForm.moDBToMapToQV = moDBToMapToLV;
        menuForm.moRSToMapToQV = moRSToMapToLV;
        menuForm.msTEToMapToQV = msTEToMapToLV;
        menuForm.msSelColumnToMap = msSelColumn;
    });

    // Reaching the menu loads the form, whose load builds the sub-menus; a failing build
    // leaves the menu unshown.
    platform::ignoreErrors([&] {
        frmQueryAPUPMenuA& menuForm = frmQueryAPUPMenuA::instance();
        menuForm.Load();
        PopupMenu(*menuForm.mnuPopupQuery());
    });

    // Every time, also after a dismissed menu or Exit: the recorded choices still hold.
    platform::ignoreErrors([&] { m_txtSQLString->setText(frmQueryAPUPMenuA::instance().MakeQuery()); });

    platform::ignoreErrors([&] { Requery_Proc(); });
}
