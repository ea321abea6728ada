#pragma once

#include "platform/twipsgeometry.h"

#include <QPushButton>
#include <QString>

namespace platform {

// A push button. Click fires for a mouse click, the access key ("&" in the caption),
// the space bar while it has the focus, and click() from code.
class CommandButton : public QPushButton, public TwipsGeometry<CommandButton> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)

public:
    explicit CommandButton(QWidget* parent = nullptr);
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }

signals:
    void Click();
};

} // namespace platform
