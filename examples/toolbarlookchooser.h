#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace korvane {
class ctlZEVRAToolbarA;
}

// The demo window's choice of the toolbar's look: the picture size (ToolbarIconSize
// 0 .. 3) and the button captions (ToolbarCaptions). A choice sets the property at
// once, so the window's saved design keeps it; a change made elsewhere shows here.
class ToolbarLookChooser : public QWidget {
    Q_OBJECT

public:
    ToolbarLookChooser(korvane::ctlZEVRAToolbarA* toolbar, QWidget* parent = nullptr);

    QComboBox* sizeBox() const { return m_size; }
    QCheckBox* captionsBox() const { return m_captions; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // From the toolbar's current settings; sets nothing on the toolbar.
    void showSettings();

    korvane::ctlZEVRAToolbarA* m_toolbar;
    QComboBox* m_size;
    QCheckBox* m_captions;
};
