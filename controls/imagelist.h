#pragma once

#include "platform/olecolor.h"
#include "platform/types.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <vector>

namespace platform {

// One picture of an image list, as ListImages hands it out.
struct ListImage {
    int Index = 0;      // one-based position in the list
    QString Key;        // empty when the picture has none
    QPixmap Picture;    // with the mask colour already made transparent
};

// A list of keyed pictures that other controls draw from; never shown itself.
//
// ListImages is the list itself: one-based indexes, keys compared exactly (case
// included). A key that is not there throws 35601 "Element not found", an index
// outside 1..Count 35600 "Index out of bounds". With UseMaskColor on, every pixel of
// MaskColor in an opaque picture becomes transparent as the picture is added.
class ImageList : public QObject {
    Q_OBJECT

public:
    explicit ImageList(QObject* parent = nullptr);
    ~ImageList() override;

    // &H00C0C0C0 (light grey) unless set; applies to pictures added afterwards.
    OleColor MaskColor() const { return m_maskColor; }
    void setMaskColor(OleColor color) { m_maskColor = color; }
    // True unless set.
    Boolean UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(Boolean on) { m_useMaskColor = on; }

    // Picture size in pixels: 0 until set or until the first picture sets it. Only an
    // empty list takes a new size (35611 otherwise). A picture of another size keeps its
    // own size.
    int ImageWidth() const { return m_width; }
    void setImageWidth(int pixels);
    int ImageHeight() const { return m_height; }
    void setImageHeight(int pixels);

    // ListImages.Add: inserts `picture` under `key` (empty for none) at one-based
    // `index`, or at the end when `index` is 0. A key already in the list throws 35602
    // "Key is not unique in collection"; an index beyond Count + 1 throws 35600.
    ListImage Add(const QString& key, const QImage& picture, int index = 0);
    ListImage Add(const QString& key, const QPixmap& picture, int index = 0);
    ListImage ListImages(int index) const;
    ListImage ListImages(const QString& key) const;
    int Count() const { return int(m_images.size()); }
    void Clear();
    void Remove(int index);

    // The one-based index of `key`, or 0; never throws.
    int indexOf(const QString& key) const;
    // The picture at `index`, or a null pixmap when there is none; never throws.
    QPixmap pictureAt(int index) const;

signals:
    // After every change of the pictures, so that controls drawing from the list redraw.
    void Changed();

private:
    struct Entry {
        QString key;
        QPixmap picture;
    };

    QImage masked(const QImage& picture) const;
    void checkIndex(int index) const;

    OleColor m_maskColor = rgb(0xC0, 0xC0, 0xC0);
    Boolean m_useMaskColor = True;
    int m_width = 0;
    int m_height = 0;
    std::vector<Entry> m_images;
};

} // namespace platform
