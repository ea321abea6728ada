#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"
#include "platform/form.h"

#include <QString>

#include <memory>

namespace korvane {
class ctlZEVRAToolbarA;
}
namespace platform {
class CommandButton;
class TextBox;
}

// A data-entry window over the Items table of a SQLite file: the toolbar
// "ctlZEVRAToolbarA1" moves the recordset and calls GetRecord, the button
// "ctlZEVRACloseButtonA1" closes the window.
class HostWindow : public platform::Form {
    Q_OBJECT

public:
    explicit HostWindow(QString databasePath, QWidget* parent = nullptr);
    ~HostWindow() override;

    Q_INVOKABLE void GetRecord(std::shared_ptr<ado::Recordset>& rs);

    QString shownName() const;
    platform::CommandButton* closeButton() const { return m_close; }

protected:
    void Form_Load() override;

private:
    QString m_databasePath;
    ado::ConnectionPtr m_connection;
    ado::RecordsetPtr m_items;
    korvane::ctlZEVRAToolbarA* m_toolbar;
    platform::TextBox* m_name;
    platform::CommandButton* m_close;
};
