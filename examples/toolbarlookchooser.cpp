/*
 * Puts a picture-size list and a captions check box in a row and keeps them in step with a toolbar
 * in both directions. A user's choice goes to the toolbar's setters; the toolbar's PropertyChanged
 * brings a new value back through showSettings, which blocks the boxes' signals so that the update
 * does not return as another choice.
 */
#include "toolbarlookchooser.h"

#include "toolbar/ctlzevratoolbara.h"

#include "platform/errorbox.h"
#include "platform/types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using korvane::ctlZEVRAToolbarA;

ToolbarLookChooser::ToolbarLookChooser(ctlZEVRAToolbarA* toolbar, QWidget* parent)
    : QWidget(parent), m_toolbar(toolbar), m_size(new QComboBox(this)), m_captions(new QCheckBox(this))
{
    setObjectName(QStringLiteral("ToolbarLookChooser"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Pictures"), this);
    label->setBuddy(m_size);
    layout->addWidget(label);
    m_size->setObjectName(QStringLiteral("cboIconSize"));
    // Index = ToolbarIconSize.
    m_size->addItems({QStringLiteral("16 x 16"), QStringLiteral("32 x 32"), QStringLiteral("48 x 48"),
                      QStringLiteral("64 x 64")});
    // Tab reaches the box, but a mouse click on it leaves the keyboard focus where it was.
    m_size->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_size);
    layout->addSpacing(12);
    m_captions->setObjectName(QStringLiteral("chkCaptions"));
    m_captions->setText(QStringLiteral("Captions"));
    m_captions->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_captions);
    showSettings();

    // activated comes only from a choice by the user, unlike currentIndexChanged, so
    // setCurrentIndex does not end up here.
    connect(m_size, &QComboBox::activated, this, [this](int index) {
        platform::userAction([&] { m_toolbar->setToolbarIconSize(index); });
    });
    connect(m_captions, &QCheckBox::toggled, this, [this](bool on) {
        platform::userAction([&] {
            m_toolbar->setToolbarCaptions(on ? platform::True : platform::False);
            // Captions change the toolbar's height, which only SetStatusBar passes on to the
            // control's own.
            m_toolbar->SetStatusBar();
        });
    });
    connect(m_toolbar, &ctlZEVRAToolbarA::PropertyChanged, this, [this](const QString& name) {
        if (name == QLatin1String("ToolbarIconSize") || name == QLatin1String("ToolbarCaptions"))
            showSettings();
    });
}

void ToolbarLookChooser::showEvent(QShowEvent* event)
{
    // A design read after construction notifies nothing.
    showSettings();
    QWidget::showEvent(event);
}

void ToolbarLookChooser::showSettings()
{
    // toggled also fires when setChecked changes the box; unblocked, showing a setting would set
    // it on the toolbar again.
    const QSignalBlocker sizeBlocker(m_size);
    const QSignalBlocker captionsBlocker(m_captions);
    const std::int32_t size = m_toolbar->ToolbarIconSize();
    // A size without an entry leaves the box blank: 2 selects "48 x 48", 4 gives index -1.
    m_size->setCurrentIndex(size >= 0 && size < m_size->count() ? size : -1);
    m_captions->setChecked(m_toolbar->ToolbarCaptions() == platform::True);
}
