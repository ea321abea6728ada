#include "ctlzevratoolbara.h"

#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/picturebox.h"
#include "platform/desktop.h"
#include "platform/errorbox.h"

#include <iterator>

namespace korvane {

namespace {

// The ten command buttons, in the order the pictures and captions are given to them.
constexpr const char* commandKeys[] = {"new", "save", "print", "first", "previous",
                                       "next", "last", "action", "query", "cancel"};
constexpr const char* commandCaptions[] = {"&New", "&Save", "&Print", "F&irst", "Previo&us",
                                           "Nex&t", "&Last", "&Action", "&Query", "Canc&el"};
static_assert(std::size(commandKeys) == std::size(commandCaptions));

constexpr std::int16_t AlignTop = 1;
// Twips between the toolbar and the strip, and below the last element.
constexpr float StripGap = 10;
constexpr float BottomGap = 25;

} // namespace

void ctlZEVRAToolbarA::UserControl_Show()
{
    // No trap here: the Show guard shows an error of SetStatusBar and ends the handler.
    SetToolbar();
    SetStatusBar();
}

void ctlZEVRAToolbarA::SetToolbar()
{
    // Each step is trapped on its own: a failing one shows its box and the next runs.
    platform::trap(QString(), [this] { SetToolbarIcons(); });
    platform::trap(QString(), [this] { SetToolbarCaptions(); });
    platform::trap(QString(), [this] { Toolbar1->setAlign(AlignTop); });
    // Docked, the toolbar keeps the place its container gives it.
    platform::trap(QString(), [this] { Toolbar1->Move(10, 10); });
    platform::trap(QString(), [this] { Toolbar1->Refresh(); });
}

void ctlZEVRAToolbarA::SetToolbarIcons()
{
    Toolbar1->setImageList(nullptr);
    Toolbar1->setDisabledImageList(nullptr);
    switch (ToolbarIconSize()) {
    case ZEVRA16x16:
        Toolbar1->setImageList(ilTB16C);
        Toolbar1->setDisabledImageList(ilTB16G);
        break;
    case ZEVRA32x32:
        Toolbar1->setImageList(ilTB32C);
        Toolbar1->setDisabledImageList(ilTB32G);
        break;
    case ZEVRA48x48:
        Toolbar1->setImageList(ilTB48C);
        Toolbar1->setDisabledImageList(ilTB48G);
        break;
    case ZEVRA64x64:
        Toolbar1->setImageList(ilTB64C);
        Toolbar1->setDisabledImageList(ilTB64G);
        break;
    default:
        // Left without lists: the first picture below is refused.
        break;
    }
    for (std::size_t i = 0; i < std::size(commandKeys); ++i) {
        Toolbar1->Buttons(QLatin1String(commandKeys[i]))
            ->setImage(platform::Variant(QStringLiteral("IMG%1").arg(i + 1)));
    }
}

void ctlZEVRAToolbarA::SetToolbarCaptions()
{
    const bool shown = ToolbarCaptions() == platform::True;
    for (std::size_t i = 0; i < std::size(commandKeys); ++i) {
        Toolbar1->Buttons(QLatin1String(commandKeys[i]))
            ->setCaption(shown ? QString(QLatin1String(commandCaptions[i])) : QString());
    }
}

void ctlZEVRAToolbarA::SetStatusBar()
{
    // The toolbar's size is read now: it follows the pictures and captions just set.
    if (StatusBar() == platform::True) {
        picStatusContainer->setVisible(platform::True);
        picStatusContainer->Move(0, float(Toolbar1->Height()) + StripGap, float(Toolbar1->Width()));
        lblStatusCaption->Move(0, 0, picStatusContainer->Width(), picStatusContainer->Height());
        setHeight(float(Toolbar1->Height()) + float(picStatusContainer->Height()) + BottomGap);
    } else {
        picStatusContainer->setVisible(platform::False);
        setHeight(float(Toolbar1->Height()) + BottomGap);
    }
}

void ctlZEVRAToolbarA::lblStatusCaption_DblClick()
{
    platform::msgBox(lblStatusCaption->Caption(), platform::MsgButtons::OK, platform::MsgIcon::Information,
                     QStringLiteral("Status Bar Caption .."));
}

} // namespace korvane
