/*
 * A group box whose Caption is the QGroupBox title itself, with no copy kept here, and whose
 * position and size are read and set through the twips helpers.
 */
#pragma once

#include "twips.h"

#include <QGroupBox>
#include <QString>

namespace platform {

// A captioned frame around other controls: put children in it as in any QWidget.
class Frame : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit Frame(QWidget* parent = nullptr);
    explicit Frame(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    // A caller may give a position alone: width and height left out are passed on as Unchanged,
    // while left and top are required.
    void Move(double left, double top, double width = Unchanged, double height = Unchanged)
    {
        moveTwips(this, left, top, width, height);
    }
    double Left() const { return leftTwips(this); }
    double Top() const { return topTwips(this); }
    double Width() const { return widthTwips(this); }
    double Height() const { return heightTwips(this); }
};

} // namespace platform
