#pragma once

#include "platform/twipsgeometry.h"

#include <QGroupBox>
#include <QString>

namespace platform {

// A captioned frame around other controls: put children in it as in any QWidget.
class Frame : public QGroupBox, public TwipsGeometry<Frame> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit Frame(QWidget* parent = nullptr);
    explicit Frame(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }
};

} // namespace platform
