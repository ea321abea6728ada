#pragma once

#include "platform/olecolor.h"
#include "platform/twipsgeometry.h"

#include <QLabel>
#include <QString>

namespace platform {

// A text label. BackColor and ForeColor take fixed or system colours; an "&" in the
// caption shows as it is. Positions and sizes are in twips.
class Label : public QLabel, public TwipsGeometry<Label> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit Label(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    // The button face and the button text colour unless set.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    // The least contrast (WCAG ratio, 1 to 21) the text keeps against its background,
    // whatever the palette: where ForeColor gives less, the text is drawn darker or
    // lighter until it reaches it. ForeColor itself is kept. 0, the default, is off.
    double minimumContrast() const { return m_minimumContrast; }
    void setMinimumContrast(double ratio);

signals:
    void Click();
    void DblClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    OleColor m_backColor = sysButtonFace;
    OleColor m_foreColor = SystemColorFlag | 18;  // button text
    double m_minimumContrast = 0;
    bool m_applyingColors = false;
};

} // namespace platform
