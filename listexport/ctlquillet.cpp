/*
 * Offers a button that exports the list attached to it, and makes the control reachable by name
 * and by DISPID. A static initializer registers a creator and a table of handlers; each handler
 * checks its argument count, then has self() turn the QObject into the control. AttachListView
 * stores an object; a click looks up its view and model afresh and hands the model, with the
 * title, to a modal ExportDialog.
 */
#include "ctlquillet.h"

#include "exportdialog.h"

#include "platform/dispatch.h"
#include "platform/error.h"
#include "platform/errorbox.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>

namespace tesmarin {

namespace {

// A null object or one of another class fails the cast and ends in an error instead of a null
// dereference.
ctlQuillet* self(QObject* object)
{
    auto* control = qobject_cast<ctlQuillet*>(object);
    if (!control)
        throw platform::Error::notSupported();
    return control;
}

// Has to run before a handler reads args[0], because indexing a vector checks nothing.
void checkArgs(const std::vector<platform::Variant>& args, std::size_t count)
{
    if (args.size() != count)
        throw platform::Error(450, QStringLiteral("Wrong number of arguments or invalid property assignment"));
}

// Loading the library makes the control creatable and its members callable by DISPID,
// as registering a component does.
const bool registered = [] {
    using platform::dispatch::Kind;
    // The two ExportTitle entries share a DISPID and differ in Kind: the put takes the new value
    // as its one argument, the get takes none.
    platform::dispatch::registerClass(
        &ctlQuillet::staticMetaObject,
        {
            {ctlQuillet::DispidAttachListView, Kind::Method, QStringLiteral("AttachListView"),
             [](QObject* o, std::vector<platform::Variant>& args) {
                 checkArgs(args, 1);
                 self(o)->AttachListView(args[0].toObject());
                 return platform::Variant();
             }},
            {ctlQuillet::DispidExportTitle, Kind::PropertyPut, QStringLiteral("ExportTitle"),
             [](QObject* o, std::vector<platform::Variant>& args) {
                 checkArgs(args, 1);
                 self(o)->setExportTitle(args[0].toText());
                 return platform::Variant();
             }},
            {ctlQuillet::DispidExportTitle, Kind::PropertyGet, QStringLiteral("ExportTitle"),
             [](QObject* o, std::vector<platform::Variant>& args) {
                 checkArgs(args, 0);
                 return platform::Variant(self(o)->ExportTitle());
             }},
        });
    platform::dispatch::registerCreatable(QString::fromLatin1(ctlQuillet::kProgId),
                                          [](QWidget* parent) { return new ctlQuillet(parent); });
    return true;
}();

} // namespace

ctlQuillet::ctlQuillet(QWidget* parent)
    : QWidget(parent), m_button(new QPushButton(tr("Export"), this))
{
    m_button->setToolTip(tr("Export or print the list"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &ctlQuillet::showExportDialog);
}

ctlQuillet::~ctlQuillet() = default;

// The checks come before the assignment, so a call that throws leaves the earlier attachment in
// place.
void ctlQuillet::AttachListView(QObject* listView)
{
    if (!listView)
        throw platform::Error::objectRequired();
    auto* view = qobject_cast<QAbstractItemView*>(listView);
    if (!view)
        view = listView->findChild<QAbstractItemView*>();
    if (!view)
        throw platform::Error::typeMismatch();
    // Keeps the object as given, not the view found inside it; attachedView searches it again on
    // each call.
    m_listView = listView;
}

QAbstractItemView* ctlQuillet::attachedView() const
{
    if (!m_listView)
        return nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(m_listView.data()))
        return view;
    return m_listView->findChild<QAbstractItemView*>();
}

// Null when nothing is attached, the list is gone, or the view has no model; ExportDialog then
// says that no list is attached.
const QAbstractItemModel* ctlQuillet::attachedModel() const
{
    QAbstractItemView* view = attachedView();
    return view ? view->model() : nullptr;
}

void ctlQuillet::showExportDialog()
{
    // A click is a user action: nothing may escape into the event loop.
    platform::userAction([this] {
        // Owned by the window that holds the control, so it opens over it.
        ExportDialog dialog(attachedModel(), m_title, window());
        dialog.ShowModal();
    });
}

} // namespace tesmarin
