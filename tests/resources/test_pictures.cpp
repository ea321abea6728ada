/*
 * Checks the pictures used by the toolbars, the query window and the toolbox, mostly through pixel
 * properties rather than stored reference images. The parameterised fixture fills a colour list
 * and a grey list for one icon size, and its tests compare keys, sizes, colours and outlines.
 * Plain tests cover sizes outside the range, the grey conversion, a resource that does not exist,
 * and the remaining pictures. Most image checks go through countPixels, which turns a picture into
 * a few counts, so a picture can be redrawn without breaking them as long as those properties
 * hold.
 */
#include "resources/toolbarpictures.h"

#include "controls/imagelist.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Pixels are either transparent (alpha 0) or visible, so those two add up to the picture's area.
// The other two counts are subsets of visible and may overlap nothing, since the mask colour is
// itself grey.
struct PixelCounts {
    int visible = 0;
    int transparent = 0;
    int notGrey = 0;
    int maskColour = 0;
};

PixelCounts countPixels(const QImage& picture)
{
    // Converting first gives the loop one known layout whatever format the picture came in. An
    // empty picture has no rows, so it yields zero for each count.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    PixelCounts counts;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            if (qAlpha(c) == 0) {
                // The colour stored under alpha 0 cannot be seen, so it must not count as coloured
                // or as mask colour.
                ++counts.transparent;
                continue;
            }
            ++counts.visible;
            if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
                ++counts.notGrey;
            // The list keys the mask colour out of opaque pixels only.
            if (qAlpha(c) == 255 && (c & RGB_MASK) == (qRgb(192, 192, 192) & RGB_MASK))
                ++counts.maskColour;
        }
    }
    return counts;
}

// Reduces a picture to its alpha channel. Both sides of a comparison end up in the same format, so
// QImage's equality then depends on the outline and not on colour.
QImage alphaOf(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_Alpha8);
}

// Maps the size setting to a side in pixels: 0 gives 16, 1 gives 32, 2 gives 48 and 3 gives 64.
int sideOf(int iconSize) { return 16 * (iconSize + 1); }

class ToolbarImageList : public ::testing::TestWithParam<int> {
protected:
    // Googletest builds a new fixture for each test and parameter, so both lists start out newly
    // constructed here. They differ only in the last argument, which selects grey.
    void SetUp() override
    {
        korvane::fillToolbarImageList(colour, GetParam(), false);
        korvane::fillToolbarImageList(grey, GetParam(), true);
    }
    platform::ImageList colour;
    platform::ImageList grey;
};

TEST_P(ToolbarImageList, HoldsTenKeyedPicturesAtTheirIndexesAndSizes)
{
    const int side = sideOf(GetParam());
    for (platform::ImageList* list : {&colour, &grey}) {
        // A wrong count ends the test at once, because the lookups below rely on indexes 1 to 10
        // being present.
        ASSERT_EQ(list->Count(), 10);
        for (int index = 1; index <= 10; ++index) {
            SCOPED_TRACE(index);
            const QString key = QStringLiteral("IMG%1").arg(index);
            const platform::ListImage image = list->ListImages(index);
            EXPECT_EQ(image.Key, key);
            // Looks the picture up the other way round, by key, to show that key and index lead to
            // the same entry.
            EXPECT_EQ(list->ListImages(key).Index, index);
            // Pictures 2 and 3 stay at 48 pixels in the largest size. For setting 3 the side is
            // 64, so index 2 expects 48x48 while index 4 expects 64x64.
            const bool saveOrPrintIn64 = side == 64 && (index == 2 || index == 3);
            const int expected = saveOrPrintIn64 ? 48 : side;
            EXPECT_EQ(image.Picture.size(), QSize(expected, expected));
        }
    }
}

TEST_P(ToolbarImageList, GreyListShowsTheColourPicturesInGrey)
{
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE(index);
        const QImage c = colour.pictureAt(index).toImage();
        const QImage g = grey.pictureAt(index).toImage();
        const PixelCounts inColour = countPixels(c);
        const PixelCounts inGrey = countPixels(g);
        EXPECT_GT(inColour.visible, 0);
        EXPECT_GT(inColour.transparent, 0);
        // The colour picture must contain real colour, otherwise the grey check below would pass
        // even if no conversion took place.
        EXPECT_GT(inColour.notGrey, 0);
        EXPECT_EQ(inGrey.notGrey, 0);
        EXPECT_EQ(inColour.maskColour, 0);
        EXPECT_EQ(inGrey.maskColour, 0);
        // The same outline: only the colours change.
        EXPECT_EQ(alphaOf(c), alphaOf(g));
    }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, ToolbarImageList, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The suffix becomes part of the test name, such as 16px or 64px.
                             // Googletest needs these names to be unique and free of punctuation.
                             return std::to_string(sideOf(info.param)) + "px";
                         });

TEST(ToolbarImageListSize, OutsideZeroToThreeLeavesTheListEmpty)
{
    // These are the nearest values on either side of the accepted range.
    for (int iconSize : {-1, 4}) {
        platform::ImageList list;
        korvane::fillToolbarImageList(list, iconSize, false);
        EXPECT_EQ(list.Count(), 0) << iconSize;
    }
}

TEST(GreyConversion, KeepsAlphaAndOrderAndAvoidsTheMaskColour)
{
    // One row from black to white through colours, every alpha level that matters.
    const QList<QRgb> pixels = {
        qRgba(0, 0, 0, 255),       qRgba(176, 21, 21, 255), qRgba(47, 111, 214, 200),
        qRgba(245, 197, 24, 128),  qRgba(255, 255, 255, 255), qRgba(255, 0, 0, 0),
        qRgba(170, 170, 170, 255), qRgba(171, 171, 171, 255), qRgba(172, 172, 172, 255),
    };
    // The image is created uninitialised, so the loop below has to write each of its pixels. The
    // format keeps the alpha values exactly as given.
    QImage picture(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 0, pixels[x]);

    const QImage grey = korvane::toGrey(picture);
    ASSERT_EQ(grey.size(), picture.size());
    for (int x = 0; x < grey.width(); ++x) {
        SCOPED_TRACE(x);
        const QRgb g = grey.pixel(x, 0);
        EXPECT_EQ(qAlpha(g), qAlpha(pixels[x]));
        if (qAlpha(g) == 0)
            continue;
        EXPECT_EQ(qRed(g), qGreen(g));
        EXPECT_EQ(qGreen(g), qBlue(g));
        // Stricter than countPixels: 192 is refused at partial alpha as well, not just in opaque
        // pixels.
        EXPECT_NE(qRed(g), 192);
    }
    // Darker stays darker: black below the dark red, below white.
    EXPECT_LT(qRed(grey.pixel(0, 0)), qRed(grey.pixel(1, 0)));
    // Comparing red alone is enough because the loop has checked that the channels are equal.
    // Pixels 0, 1 and 4 are opaque, so alpha plays no part in the order.
    EXPECT_LT(qRed(grey.pixel(1, 0)), qRed(grey.pixel(4, 0)));
}

TEST(RenderPicture, MissingResourceGivesATransparentPictureOfTheSize)
{
    const QImage picture = korvane::renderPicture(QStringLiteral(":/korvane/no_such.svg"), QSize(20, 10));
    EXPECT_EQ(picture.size(), QSize(20, 10));
    // With the size confirmed as 20x10, no visible pixels means that all 200 are transparent.
    EXPECT_EQ(countPixels(picture).visible, 0);
}

TEST(QueryToolbarImageList, FiveThirtyTwoPixelPicturesThreeOfThemKeyed)
{
    platform::ImageList list;
    korvane::fillQueryToolbarImageList(list);
    ASSERT_EQ(list.Count(), 5);
    const QStringList keys = {"IMG1", "IMG2", "IMG3", "", ""};
    for (int index = 1; index <= 5; ++index) {
        SCOPED_TRACE(index);
        const platform::ListImage image = list.ListImages(index);
        // List indexes start at 1 and the expected keys at 0, hence the shift.
        EXPECT_EQ(image.Key, keys[index - 1]);
        EXPECT_EQ(image.Picture.size(), QSize(32, 32));
        const PixelCounts counts = countPixels(image.Picture.toImage());
        EXPECT_GT(counts.visible, 0);
        EXPECT_GT(counts.transparent, 0);
        EXPECT_EQ(counts.maskColour, 0);
    }
}

TEST(QueryWindowIcon, HasASixteenPixelPicture)
{
    const QIcon icon = korvane::queryWindowIcon();
    ASSERT_FALSE(icon.isNull());
    // QIcon may hand back a smaller pixmap than requested, so the size check below shows that a
    // picture of the full 16 pixels is there.
    const QImage picture = icon.pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(picture.size(), QSize(16, 16));
    const PixelCounts counts = countPixels(picture);
    EXPECT_GT(counts.visible, 0);
    EXPECT_GT(counts.transparent, 0);
    EXPECT_GT(counts.notGrey, 0);
}

TEST(ToolboxPicture, SixteenByFifteenInColourWithStripAboveCylinder)
{
    const QImage picture = korvane::toolboxPicture();
    EXPECT_EQ(picture.size(), QSize(16, 15));
    // This format has no alpha, and pixel() reports such pixels as opaque, which is why they can
    // be compared directly with qRgb values.
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_FALSE(picture.hasAlphaChannel());
    // The strip is black across the top; the cylinder below it is yellow.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(3, 2), qRgb(255, 255, 255));
    // Limits instead of an exact colour leave room for shading: high red, fairly high green and
    // low blue still read as yellow.
    const QRgb middle = picture.pixel(8, 11);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_GT(qGreen(middle), 150);
    EXPECT_LT(qBlue(middle), 100);
}

} // namespace
