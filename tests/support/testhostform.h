#pragma once

#include "ado/recordset.h"
#include "platform/error.h"
#include "platform/form.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class CommandButton;
}
namespace korvane {
class ctlZEVRAToolbarA;
}

// A host window for the toolbar's tests: it holds the toolbar as "ctlZEVRAToolbarA1"
// and the close button "ctlZEVRACloseButtonA1" (each optional), offers GetRecord, and
// writes every event of its toolbar and every GetRecord call to one log, in order.
//
// The log holds the event names ("OnBeforeNew", "OnAfterNew", ...) and "GetRecord".
// A before event's Cancel is set from cancelReplies when the event is named there.
class TestHostForm : public platform::Form {
    Q_OBJECT

public:
    enum Part { WithToolbar = 1, WithCloseButton = 2, Standard = WithToolbar | WithCloseButton };

    explicit TestHostForm(int parts = Standard, QWidget* parent = nullptr);
    ~TestHostForm() override;

    korvane::ctlZEVRAToolbarA* toolbar() const { return m_toolbar; }
    platform::CommandButton* closeButton() const { return m_closeButton; }

    // Logs "GetRecord" and the recordset's position, then runs the scripted reply:
    // throws getRecordError when set, then puts replaceWith into `rs` when set.
    Q_INVOKABLE void GetRecord(std::shared_ptr<ado::Recordset>& rs);

    QStringList log;
    // The recordsets GetRecord received and their current row (0-based; -1 at BOF,
    // the row count at EOF) at the time of the call.
    struct Received {
        std::shared_ptr<ado::Recordset> recordset;
        std::int64_t row = 0;
    };
    std::vector<Received> received;
    std::optional<platform::Error> getRecordError;
    std::shared_ptr<ado::Recordset> replaceWith;
    QHash<QString, std::int16_t> cancelReplies;
    // Runs inside every logged event, after it is logged (for tests that look at the
    // control's state from the host's handler).
    std::function<void(const QString& event)> onEvent;

private:
    void connectToolbar();
    void record(const QString& event);
    void before(const QString& event, std::int16_t& Cancel);

    korvane::ctlZEVRAToolbarA* m_toolbar = nullptr;
    platform::CommandButton* m_closeButton = nullptr;
};
