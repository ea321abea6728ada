#include "resources/toolbarpictures.h"

#include "controls/imagelist.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

namespace korvane {
namespace {

constexpr QRgb maskColour = qRgb(192, 192, 192);

// Keeps a visible pixel off the mask colour, which the image lists key out.
inline QRgb offMask(QRgb pixel)
{
    if ((pixel & 0x00FFFFFF) == (maskColour & 0x00FFFFFF) && qAlpha(pixel) != 0)
        return qRgba(193, 193, 193, qAlpha(pixel));
    return pixel;
}

QString toolbarPath(int number)
{
    return QStringLiteral(":/korvane/tb_img%1.svg").arg(number);
}

// Each list is filled every time a control lays out its toolbar, so the
// rendered pictures are kept once per path, size and colour form.
const QImage& cachedPicture(const QString& path, QSize size, bool grey)
{
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1@%2x%3%4")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(grey ? QStringLiteral("g") : QString());
    auto it = cache.find(key);
    if (it == cache.end()) {
        QImage picture = renderPicture(path, size);
        it = cache.insert(key, grey ? toGrey(picture) : picture);
    }
    return *it;
}

} // namespace

QImage renderPicture(const QString& resourcePath, QSize size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath);
    if (renderer.isValid()) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QImage picture = target.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = offMask(line[x]);
    }
    return picture;
}

QImage toGrey(const QImage& picture)
{
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = line[x];
            if (qAlpha(c) == 0) {
                line[x] = 0;
                continue;
            }
            const int luminance = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
            // Lifted into 64 .. 255: black outlines stay darker than the fill,
            // and nothing is as dark as an enabled picture's outline.
            const int level = 64 + (luminance * 191 + 127) / 255;
            line[x] = offMask(qRgba(level, level, level, qAlpha(c)));
        }
    }
    return grey;
}

void fillToolbarImageList(platform::ImageList& list, int iconSize, bool grey)
{
    static constexpr std::array<int, 4> pixels = {16, 32, 48, 64};
    if (iconSize < 0 || iconSize >= int(pixels.size()))
        return;
    const int side = pixels[std::size_t(iconSize)];
    for (int number = 1; number <= 10; ++number) {
        // Save and Print keep their 48 x 48 drawing in the 64 lists.
        const int own = (side == 64 && (number == 2 || number == 3)) ? 48 : side;
        list.Add(QStringLiteral("IMG%1").arg(number),
                 cachedPicture(toolbarPath(number), QSize(own, own), grey));
    }
}

void fillQueryToolbarImageList(platform::ImageList& list)
{
    for (int number = 1; number <= 5; ++number) {
        const QString key = number <= 3 ? QStringLiteral("IMG%1").arg(number) : QString();
        list.Add(key, cachedPicture(QStringLiteral(":/korvane/qw_img%1.svg").arg(number), QSize(32, 32), false));
    }
}

QIcon queryWindowIcon()
{
    QIcon icon;
    for (int side : {16, 32})
        icon.addPixmap(QPixmap::fromImage(cachedPicture(QStringLiteral(":/korvane/qw_icon.svg"), QSize(side, side), false)));
    return icon;
}

QImage toolboxPicture()
{
    const QImage art = renderPicture(QStringLiteral(":/korvane/toolbox.svg"), QSize(16, 15));
    QImage picture(art.size(), QImage::Format_RGB32);
    picture.fill(maskColour);
    QPainter painter(&picture);
    painter.drawImage(0, 0, art);
    painter.end();
    // An edge pixel blended onto the background must not turn into it.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(art.pixel(x, y)) != 0 && line[x] == maskColour)
                line[x] = qRgb(193, 193, 193);
        }
    }
    return picture;
}

} // namespace korvane
