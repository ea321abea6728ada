#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

namespace platform {
class ImageList;
}

namespace korvane {

// The pictures of the library, drawn as SVG on a 16-unit grid and kept in the
// resource file under :/korvane/. Everything here runs on the GUI thread.

// Renders the SVG at resourcePath to an ARGB32 image of the given size with a
// transparent background. The image lists' mask colour (red, green and blue
// 192) never appears in the result: a pixel that would have it is moved one step
// lighter. A path that is not a valid SVG gives a fully transparent image.
QImage renderPicture(const QString& resourcePath, QSize size);

// The grey form of a picture, as disabled buttons show it: every visible pixel
// gets red = green = blue from its luminance, lifted towards white so that a
// dark picture still reads as disabled; alpha is kept. The mask colour is
// avoided as in renderPicture. Returns an ARGB32 image.
QImage toGrey(const QImage& picture);

// Fills an empty toolbar image list: the pictures "IMG1" .. "IMG10" at the
// indexes 1 .. 10, in colour or in grey, for ToolbarIconSize 0 .. 3 (16, 32,
// 48 and 64 pixels). In the 64 lists "IMG2" and "IMG3" are 48 x 48. Any other
// iconSize leaves the list as it is.
void fillToolbarImageList(platform::ImageList& list, int iconSize, bool grey);

// Fills an empty image list with the query window's five 32 x 32 toolbar
// pictures: small, medium and large A ("IMG1" .. "IMG3"), then find and select
// all, which carry no key.
void fillQueryToolbarImageList(platform::ImageList& list);

// The query window's own icon (a gold database cylinder), 16 x 16 and 32 x 32.
QIcon queryWindowIcon();

// The control's toolbox picture: 16 x 15, 24-bit colour (RGB32), a toolbar
// strip above a database cylinder on the mask colour, which a toolbox keys out.
QImage toolboxPicture();

} // namespace korvane
