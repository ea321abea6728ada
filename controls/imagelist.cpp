/*
 * Keeps keyed pixmaps in a vector behind one-based indexes and hands them out as ListImage values.
 * Pictures enter through the QImage form of Add, which masks them before storing. Lookup by key
 * turns the key into an index with a linear scan, where 0 means not found. Changes to the pictures
 * emit Changed once the vector is updated.
 */
#include "imagelist.h"

#include "platform/error.h"

namespace platform {

namespace {

Error readOnlyWithImages() { return Error(35611, QStringLiteral("Property is read-only if image list contains images")); }

// An alpha channel alone does not make a picture transparent: with every alpha at 255 it still
// counts as opaque.
bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

ImageList::ImageList(QObject* parent) : QObject(parent) {}

ImageList::~ImageList() = default;

void ImageList::setImageWidth(int pixels)
{
    if (!m_images.empty())
        throw readOnlyWithImages();
    m_width = pixels;
}

void ImageList::setImageHeight(int pixels)
{
    if (!m_images.empty())
        throw readOnlyWithImages();
    m_height = pixels;
}

QImage ImageList::masked(const QImage& picture) const
{
    // A picture that brings its own transparency keeps it; the mask colour only cuts
    // the background out of opaque pictures.
    if (m_useMaskColor != True || picture.isNull() || !isOpaque(picture))
        return picture;
    // Alpha is left out of the comparison, so a pixel 0xFFC0C0C0 matches the default mask colour
    // and becomes 0, fully transparent.
    const QRgb mask = toQColor(m_maskColor).rgb() & RGB_MASK;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == mask)
                line[x] = 0;
        }
    }
    return image;
}

ListImage ImageList::Add(const QString& key, const QImage& picture, int index)
{
    // Both checks run before anything changes, so a throw leaves the list as it was. With 2
    // pictures, 0 to 3 pass, and 0 then becomes 3, the end.
    if (index < 0 || index > Count() + 1)
        throw Error::indexOutOfBounds();
    if (!key.isEmpty() && indexOf(key) != 0)
        throw Error::keyNotUnique();
    if (index == 0)
        index = Count() + 1;

    // Only a dimension still at 0 is taken from the picture. Clear and Remove leave the size
    // alone, so an emptied list keeps it until a setter changes it.
    if (m_images.empty()) {
        if (m_width == 0)
            m_width = picture.width();
        if (m_height == 0)
            m_height = picture.height();
    }
    m_images.insert(m_images.begin() + (index - 1), Entry{key, QPixmap::fromImage(masked(picture))});
    emit Changed();
    return ListImages(index);
}

ListImage ImageList::Add(const QString& key, const QPixmap& picture, int index)
{
    return Add(key, picture.toImage(), index);
}

void ImageList::checkIndex(int index) const
{
    if (index < 1 || index > Count())
        throw Error::indexOutOfBounds();
}

ListImage ImageList::ListImages(int index) const
{
    checkIndex(index);
    const Entry& entry = m_images[std::size_t(index - 1)];
    return ListImage{index, entry.key, entry.picture};
}

ListImage ImageList::ListImages(const QString& key) const
{
    const int index = indexOf(key);
    if (index == 0)
        throw Error::elementNotFound();
    return ListImages(index);
}

void ImageList::Clear()
{
    m_images.clear();
    emit Changed();
}

// Later pictures move down by one; a ListImage handed out earlier keeps its old Index.
void ImageList::Remove(int index)
{
    checkIndex(index);
    m_images.erase(m_images.begin() + (index - 1));
    emit Changed();
}

int ImageList::indexOf(const QString& key) const
{
    // An empty key stands for no key, so several pictures may go without one.
    if (key.isEmpty())
        return 0;
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].key == key)
            return int(i) + 1;
    }
    return 0;
}

QPixmap ImageList::pictureAt(int index) const
{
    if (index < 1 || index > Count())
        return {};
    return m_images[std::size_t(index - 1)].picture;
}

} // namespace platform
