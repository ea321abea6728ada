#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "platform/form.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {
class ctlZEVRAToolbarA;
}
namespace platform {
class CommandButton;
class Label;
class TextBox;
}
class ToolbarLookChooser;

// The demo's data-entry window over the Items table: one text box per column, the
// navigation toolbar as "ctlZEVRAToolbarA1" and the close button
// "ctlZEVRACloseButtonA1". The toolbar moves the recordset and calls GetRecord; the
// window does what the events leave to it: New clears the boxes, Save writes the row,
// Refresh requeries, Print prints the record shown.
class ItemsWindow : public platform::Form {
    Q_OBJECT

public:
    // `databasePath` must exist; the toolbar's design is read from and saved to
    // `designPath` (absent the first time, when the toolbar shows its status strip).
    ItemsWindow(QString databasePath, QString designPath, QWidget* parent = nullptr);
    ~ItemsWindow() override;

    korvane::ctlZEVRAToolbarA* toolbar() const { return m_toolbar; }

    // Shows the recordset's current row, or empty boxes at BOF or EOF. The toolbar moves
    // in any state: while an entry is open, typed changes are discarded only when the user
    // says so; otherwise they stay on screen, the entry stays open, and nothing is shown.
    Q_INVOKABLE void GetRecord(std::shared_ptr<ado::Recordset>& rs);

    // Writes the toolbar's four saved properties to the design file.
    void saveDesign();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { Browse, Adding, Editing };

    void layoutFields();
    void setMode(Mode mode);
    void clearBoxes();
    void showRecord(const std::shared_ptr<ado::Recordset>& rs);
    void showCurrent();
    void updateStatus();
    QStringList boxTexts() const;
    // Puts the list on the item numbered `itemId`; false, with the list at its end, when
    // it holds none.
    bool moveToItem(const QString& itemId);
    void saveEntry();

    // The toolbar's events that the host answers.
    void onAfterNew();
    void onAfterActionEdit();
    void onAfterSave();
    void onAfterActionRefresh();
    void onAfterPrint();
    void onAfterCancel();
    void onAfterActionDelete();
    void onAfterQueryFind(std::shared_ptr<ado::Recordset>& found);
    void onAfterQueryQuery(std::shared_ptr<ado::Recordset>& result);

    QString m_databasePath;
    QString m_designPath;
    ado::ConnectionPtr m_connection;
    ado::RecordsetPtr m_items;
    Mode m_mode = Mode::Browse;
    // The boxes as the entry opened, to tell typed changes from none.
    QStringList m_entryStart;

    korvane::ctlZEVRAToolbarA* m_toolbar;
    platform::CommandButton* m_closeButton;
    ToolbarLookChooser* m_lookChooser;
    static constexpr int FieldCount = 5;
    platform::Label* m_labels[FieldCount];
    platform::TextBox* m_boxes[FieldCount];
};
