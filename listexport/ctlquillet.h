#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QAbstractItemModel;
class QAbstractItemView;
class QPushButton;

namespace tesmarin {

// The list-export control VESKORAN.ctlQuillet: a small "Export" button that opens a
// dialog to save the attached list as CSV or HTML, or to print it, under a title.
//
// Late-bound interface (platform::dispatch, registered when the library loads, together
// with the creator under kProgId):
//   AttachListView  0x60030002  method        an Object: a list view (a QAbstractItemView,
//                                              or a widget holding one); 13 otherwise
//   ExportTitle     0x68030001  property put  a String
//   ExportTitle     0x68030001  property get
class ctlQuillet : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kProgId = "VESKORAN.ctlQuillet";
    static constexpr std::int32_t DispidAttachListView = 0x60030002;
    static constexpr std::int32_t DispidExportTitle = 0x68030001;

    explicit ctlQuillet(QWidget* parent = nullptr);
    ~ctlQuillet() override;

    // Keeps a guarded reference: a list destroyed later is simply no longer attached.
    void AttachListView(QObject* listView);
    QString ExportTitle() const { return m_title; }
    void setExportTitle(const QString& title) { m_title = title; }

    // What was attached, and the model its rows come from (nullptr when nothing is).
    QObject* attachedListView() const { return m_listView; }
    const QAbstractItemModel* attachedModel() const;

    // Opens the export dialog, as a click does.
    void showExportDialog();

private:
    QAbstractItemView* attachedView() const;

    QPushButton* m_button;
    QPointer<QObject> m_listView;
    QString m_title;
};

} // namespace tesmarin
