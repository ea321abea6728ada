/*
 * Fills one text box per column from the current row of a list of items, and writes typed entries
 * back with SQL statements. The toolbar and the window work on the same recordset object: a move
 * made by the toolbar comes back through GetRecord, and its other actions arrive as the onAfter
 * handlers. The mode decides which boxes take typing and what the status strip says, so handlers
 * set it before they refresh either. After a statement changes the table, the list is requeried
 * and put back on an item by its number, because row positions may have shifted. Form_Load must
 * run before a handler does, as it creates the list they use.
 */
#include "itemswindow.h"
#include "toolbarlookchooser.h"

#include "toolbar/ctlzevratoolbara.h"

#include "ado/command.h"
#include "controls/commandbutton.h"
#include "controls/label.h"
#include "controls/textbox.h"
#include "controls/toolbar.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/propertybag.h"

#include <QDate>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using korvane::ctlZEVRAToolbarA;
using platform::Variant;

namespace {

// Serves as both the toolbar's object name and the key of its saved design; with a different
// string, a design saved earlier is no longer found.
const QString ToolbarInstance = QStringLiteral("ctlZEVRAToolbarA1");

// `field` names the recordset column and ends the object names of the label and the box
// ("txtPrice"); `label` is the text on screen and in print.
struct Column {
    const char* field;
    const char* label;
};
constexpr Column columns[] = {
    {"ItemID", "Item no."}, {"Name", "Name"}, {"Price", "Price"}, {"Qty", "Quantity"}, {"Added", "Added"},
};
// Indexes into `columns`, the labels and the boxes alike, so the order must match the table above.
// Loops run to FieldCount, which has to change together with both.
enum { ItemID, Name, Price, Qty, Added };

// Pixels. Rows repeat every RowHeight + RowGap = 34.
constexpr int Margin = 16;
constexpr int LabelWidth = 90;
constexpr int BoxWidth = 320;
constexpr int RowHeight = 26;
constexpr int RowGap = 8;

QString trimmedText(const platform::TextBox* box)
{
    return box->Text().trimmed();
}

// What a box shows of a field; whole numbers come with every digit.
QString valueText(const Variant& value)
{
    return value.isNull() ? QString() : value.toText();
}

// A typed whole number of 0 or more that an INTEGER column holds ("3000000000", "1e12").
bool parseCount(const QString& text, std::int64_t& out)
{
    // `out` is assigned even when the text is refused, so callers may use it only after a true
    // result.
    const Variant::ExactNumber number = Variant::parseExact(text);
    out = number.whole;
    return number.kind == Variant::ExactNumber::Kind::Whole && number.whole >= 0;
}

// Returns nothing so that saveEntry can leave with `return notSaved(...)`. The mode is untouched:
// the entry stays open with what was typed.
void notSaved(const QString& problem)
{
    platform::msgBox(problem, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, QStringLiteral("Not saved"));
}

} // namespace

ItemsWindow::ItemsWindow(QString databasePath, QString designPath, QWidget* parent)
    : platform::Form(parent), m_databasePath(std::move(databasePath)), m_designPath(std::move(designPath))
{
    setObjectName(QStringLiteral("frmItems"));
    setCaption(QStringLiteral("Items - korvane demo"));
    resize(720, 280);

    m_toolbar = new ctlZEVRAToolbarA(this);
    m_toolbar->setObjectName(ToolbarInstance);
    m_toolbar->move(0, 0);
    m_toolbar->installEventFilter(this);

    // The labels, boxes, close button and look chooser all exist before the saved design is read:
    // a design that resizes the toolbar can reach layoutFields through the event filter, and that
    // places every one of them.
    for (int i = 0; i < FieldCount; ++i) {
        m_labels[i] = new platform::Label(this);
        m_labels[i]->setObjectName(QStringLiteral("lbl%1").arg(QLatin1String(columns[i].field)));
        m_labels[i]->setCaption(QLatin1String(columns[i].label));
        m_labels[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_boxes[i] = new platform::TextBox(this);
        m_boxes[i]->setObjectName(QStringLiteral("txt%1").arg(QLatin1String(columns[i].field)));
    }
    m_closeButton = new platform::CommandButton(QStringLiteral("&Close"), this);
    m_closeButton->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    m_lookChooser = new ToolbarLookChooser(m_toolbar, this);

    // The saved design comes back before the toolbar is first shown.
    platform::DesignStore store(m_designPath);
    if (store.hasInstance(ToolbarInstance)) {
        platform::MemoryPropertyBag bag = store.load(ToolbarInstance);
        m_toolbar->readProperties(bag);
    } else {
        // A first run shows the status strip, where the window says which item it shows.
        m_toolbar->setStatusBar(platform::True);
    }

    // Connected after the design is read, so nothing the toolbar emits while reading reaches
    // handlers that need m_items, which is null until Form_Load.
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterNew, this, &ItemsWindow::onAfterNew);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterActionEdit, this, &ItemsWindow::onAfterActionEdit);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterSave, this, &ItemsWindow::onAfterSave);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterActionRefresh, this, &ItemsWindow::onAfterActionRefresh);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterPrint, this, &ItemsWindow::onAfterPrint);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterCancel, this, &ItemsWindow::onAfterCancel);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterActionDelete, this, &ItemsWindow::onAfterActionDelete);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterQueryFind, this, &ItemsWindow::onAfterQueryFind);
    connect(m_toolbar, &ctlZEVRAToolbarA::OnAfterQueryQuery, this, &ItemsWindow::onAfterQueryQuery);

    setMode(Mode::Browse);
    layoutFields();
}

ItemsWindow::~ItemsWindow() = default;

void ItemsWindow::Form_Load()
{
    m_connection = ado::Connection::create();
    m_connection->Open(QStringLiteral("Data Source=") + ado::Connection::quoted(m_databasePath));
    m_items = ado::Recordset::create();
    m_items->Open(QStringLiteral("SELECT * FROM Items ORDER BY ItemID"), m_connection, ado::adOpenKeyset,
                  ado::adLockPessimistic);

    // The toolbar gets the window's own recordset, not a second one: its moves change the row that
    // showCurrent and updateStatus read.
    m_toolbar->setDBConnection(m_connection);
    m_toolbar->setDBRecordset(m_items);
    m_toolbar->setAssTableName(QStringLiteral("Items"));
    m_toolbar->setTE0ColumnPrimaryKey(Variant(QStringLiteral("ItemID")));
    m_toolbar->setTitle(QStringLiteral("Items"));
    m_toolbar->setParentForm(this);

    if (m_items->RecordCount() > 0)
        m_items->MoveFirst();
    showCurrent();
}

void ItemsWindow::Form_Unload()
{
    saveDesign();
}

void ItemsWindow::saveDesign()
{
    platform::MemoryPropertyBag bag;
    m_toolbar->writeProperties(bag);
    platform::DesignStore(m_designPath).save(ToolbarInstance, bag);
}

void ItemsWindow::GetRecord(std::shared_ptr<ado::Recordset>& rs)
{
    // If the user keeps the entry, the recordset has moved but the boxes have not. Editing item 3,
    // moving to 4 and answering No leaves item 3 on screen, and saveEntry still updates item 3
    // because it takes the number from the box.
    if (m_mode != Mode::Browse) {
        // A move while an entry is open (the Alt keys move in any state).
        if (boxTexts() != m_entryStart
            && platform::msgBox(QStringLiteral("Discard the changes to this item?"), platform::MsgButtons::YesNo,
                                platform::MsgIcon::Question, QStringLiteral("Unsaved changes"), 1)
                   != platform::MsgResult::Yes)
            return;
        setMode(Mode::Browse);
        m_toolbar->SetControls_Cancel();
    }
    showRecord(rs);
}

void ItemsWindow::showRecord(const std::shared_ptr<ado::Recordset>& rs)
{
    // The order matters: null first, then the state, and the position only of an open recordset.
    if (!rs || rs->State() != ado::adStateOpen || rs->Bof() == platform::True || rs->Eof() == platform::True) {
        clearBoxes();
    } else {
        // Columns are fetched by name, so the rows of a query may list them in another order.
        ado::Fields fields = rs->fields();
        for (int i = 0; i < FieldCount; ++i)
            m_boxes[i]->setText(valueText(fields.Item(QLatin1String(columns[i].field)).Value()));
    }
    // The status counts rows of m_items even when `rs` is another recordset, such as a find
    // result.
    updateStatus();
}

void ItemsWindow::showCurrent()
{
    showRecord(m_items);
}

QStringList ItemsWindow::boxTexts() const
{
    // Untrimmed, so even an added space counts as a change when compared with m_entryStart.
    QStringList texts;
    for (const platform::TextBox* box : m_boxes)
        texts << box->Text();
    return texts;
}

void ItemsWindow::clearBoxes()
{
    for (platform::TextBox* box : m_boxes)
        box->setText(QString());
}

void ItemsWindow::updateStatus()
{
    // Before Form_Load there is no list to count.
    if (!m_items || m_items->State() != ado::adStateOpen)
        return;
    QString text;
    switch (m_mode) {
    case Mode::Adding:
        text = QStringLiteral("New item: fill in the boxes, then Save or Cancel.");
        break;
    case Mode::Editing:
        text = QStringLiteral("Editing item %1: Save or Cancel.").arg(trimmedText(m_boxes[ItemID]));
        break;
    case Mode::Browse: {
        // Zero-based: row 0 of 12 reads "Item 1 of 12". Before the first or past the last row it
        // reads "No item (12 in all)".
        const std::int64_t row = m_items->currentRow();
        const std::int64_t count = m_items->rowCount();
        text = (row >= 0 && row < count) ? QStringLiteral("Item %1 of %2").arg(row + 1).arg(count)
                                         : QStringLiteral("No item (%1 in all)").arg(count);
        break;
    }
    }
    m_toolbar->setStatusCaption(text);
}

// Changes only the boxes' behaviour, not their text, the toolbar or the status; callers see to
// those.
void ItemsWindow::setMode(Mode mode)
{
    m_mode = mode;
    const bool editable = mode != Mode::Browse;
    for (int i = 0; i < FieldCount; ++i) {
        // The item number is read-only in every mode: INSERT leaves it to the database, and UPDATE
        // uses it to find the row.
        const bool readOnly = i == ItemID || !editable;
        m_boxes[i]->setReadOnly(readOnly);
        // A box that takes no typing shows the window's colour, as the style's read-only
        // boxes do, and follows the palette.
        m_boxes[i]->viewport()->setBackgroundRole(readOnly ? QPalette::Window : QPalette::Base);
    }
    if (editable)
        m_boxes[Name]->setFocus();
}

void ItemsWindow::layoutFields()
{
    // The toolbar spans the window, as the extender's width of a top-docked control, and
    // lays out its status strip for that width.
    if (m_toolbar->width() != width()) {
        // The resize can re-enter this method through the event filter; the widths then match, so
        // the nested call skips this block and the recursion ends.
        m_toolbar->resize(width(), m_toolbar->height());
        m_toolbar->SetStatusBar();
    }
    // QRect::bottom() is top + height - 1, hence the + 1. A toolbar 60 high at y 0 puts the first
    // row at 59 + 1 + 16 = 76 and the second at 110.
    const int top = m_toolbar->geometry().bottom() + 1 + Margin;
    for (int i = 0; i < FieldCount; ++i) {
        const int y = top + i * (RowHeight + RowGap);
        m_labels[i]->setGeometry(Margin, y, LabelWidth, RowHeight);
        m_boxes[i]->setGeometry(Margin + LabelWidth, y, BoxWidth, RowHeight);
    }
    const QSize button(96, 30);
    m_closeButton->setGeometry(width() - Margin - button.width(), height() - Margin - button.height(), button.width(),
                               button.height());
    const QSize chooser = m_lookChooser->sizeHint();
    // Centres the chooser on the close button's middle line, whatever its own height.
    m_lookChooser->setGeometry(Margin, height() - Margin - (button.height() + chooser.height()) / 2, chooser.width(),
                               chooser.height());

    // Room for every button of the toolbar and every box; the toolbar grows with its
    // pictures and captions.
    const auto* buttons = m_toolbar->findChild<platform::Toolbar*>(QStringLiteral("Toolbar1"));
    // The last row has no gap below it: with `top` 76, 76 + 5 * 34 - 8 = 238, which makes the
    // minimum height 238 + 16 + 30 + 16 = 300.
    const int lastBox = top + FieldCount * (RowHeight + RowGap) - RowGap;
    // A window smaller than the new minimum is enlarged by Qt, which brings another resizeEvent
    // and a layout for the final size.
    setMinimumSize(std::max(buttons ? buttons->neededWidth() : 0, Margin + LabelWidth + BoxWidth + Margin),
                   lastBox + Margin + button.height() + Margin);
}

void ItemsWindow::resizeEvent(QResizeEvent* event)
{
    platform::Form::resizeEvent(event);
    layoutFields();
}

bool ItemsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The toolbar sets its own height (pictures, captions, status strip).
    if (watched == m_toolbar && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        layoutFields();
    return platform::Form::eventFilter(watched, event);
}

bool ItemsWindow::moveToItem(const QString& itemId)
{
    if (m_items->RecordCount() <= 0)
        return false;
    // A scan from the first row, stopping on the match. An empty list is left where it is.
    m_items->MoveFirst();
    while (m_items->Eof() == platform::False) {
        // Compared as text in the form the boxes show, so a number read from the box matches its
        // row.
        if (valueText(m_items->fields().Item(QStringLiteral("ItemID")).Value()) == itemId)
            return true;
        m_items->MoveNext();
    }
    return false;
}

// --- the toolbar's events ---

void ItemsWindow::onAfterNew()
{
    setMode(Mode::Adding);
    clearBoxes();
    m_boxes[Added]->setText(QDate::currentDate().toString(Qt::ISODate));
    // Taken after the date is filled in: an untouched new entry has no changes and can be left
    // without a question.
    m_entryStart = boxTexts();
    updateStatus();
}

void ItemsWindow::onAfterActionEdit()
{
    if (m_items->Bof() == platform::True || m_items->Eof() == platform::True) {
        // Nothing to edit: back to browsing.
        m_toolbar->SetControls_Cancel();
        return;
    }
    setMode(Mode::Editing);
    // The entry starts from the text on screen; the row is not read again.
    m_entryStart = boxTexts();
    updateStatus();
}

void ItemsWindow::onAfterSave()
{
    saveEntry();
}

void ItemsWindow::saveEntry()
{
    const QString name = trimmedText(m_boxes[Name]);
    double price = 0;
    std::int64_t qty = 0;
    const QDate added = QDate::fromString(trimmedText(m_boxes[Added]), Qt::ISODate);
    if (name.isEmpty())
        return notSaved(QStringLiteral("Every item needs a name."));
    // NaN needs the isfinite test, since `NaN < 0` is false and would pass.
    if (!Variant::parseNumber(trimmedText(m_boxes[Price]), price) || !std::isfinite(price) || price < 0)
        return notSaved(QStringLiteral("The price must be a number of 0 or more."));
    if (!parseCount(trimmedText(m_boxes[Qty]), qty))
        return notSaved(QStringLiteral("The quantity must be a whole number from 0 to %1.")
                            .arg(std::numeric_limits<std::int64_t>::max()));
    if (!added.isValid())
        return notSaved(QStringLiteral("The date must read as year-month-day, for example 2024-05-16."));
    // Taken from the box and not from the list's current row, which may have moved while the entry
    // was open. When adding, the box is empty and the number goes unused.
    const QString editedId = trimmedText(m_boxes[ItemID]);
    const Variant::ExactNumber itemNumber = Variant::parseExact(editedId);
    const std::int64_t itemId = itemNumber.whole;
    if (m_mode == Mode::Editing && itemNumber.kind != Variant::ExactNumber::Kind::Whole)
        return notSaved(QStringLiteral("This item has no item number that can be saved."));

    // Either statement hands back the number of the row it wrote, and no row when it wrote
    // none: another writer cannot make this window show a row of theirs.
    auto command = ado::Command::create();
    command->setActiveConnection(m_connection);
    if (m_mode == Mode::Adding) {
        command->setCommandText(QStringLiteral(
            "INSERT INTO Items (Name, Price, Qty, Added) VALUES (?, ?, ?, ?) RETURNING ItemID"));
    } else {
        command->setCommandText(QStringLiteral(
            "UPDATE Items SET Name = ?, Price = ?, Qty = ?, Added = ? WHERE ItemID = ? RETURNING ItemID"));
    }
    // Values fill the question marks in order, so these calls must follow the column order of both
    // statements; the item number comes last, for UPDATE alone.
    command->appendParameter(Variant(name));
    command->appendParameter(Variant(price));
    // Kept whole all the way: as a double, 9007199254740993 would become 9007199254740992.
    command->appendParameter(Variant::wholeNumber(qty));
    command->appendParameter(Variant(added.toString(Qt::ISODate)));
    if (m_mode == Mode::Editing)
        command->appendParameter(Variant::wholeNumber(itemId));
    auto written = ado::Recordset::create();
    // Opening the recordset runs the statement, on the connection set on the command.
    written->Open(command, nullptr, ado::adOpenKeyset, ado::adLockPessimistic);
    if (written->RecordCount() <= 0) {
        return notSaved(QStringLiteral("Item %1 is no longer in the database: nothing was saved. "
                                       "Cancel, then Refresh to see the items as they are now.")
                            .arg(editedId));
    }
    // The single RETURNING column; for a new item this is the first time its number is known.
    const QString savedId = valueText(written->fields().Item(0).Value());

    setMode(Mode::Browse);
    m_toolbar->SetControls_Cancel();
    m_items->Requery();
    // When the list holds a query's rows, the saved item may not be among them; the last row is
    // shown then.
    if (!moveToItem(savedId) && m_items->RecordCount() > 0)
        m_items->MoveLast();
    showCurrent();
}

void ItemsWindow::onAfterActionRefresh()
{
    QString current;
    // Remembered before Requery, which gives up the current position. With no current row it stays
    // empty and no search is made.
    if (m_items->Bof() == platform::False && m_items->Eof() == platform::False)
        current = valueText(m_items->fields().Item(QStringLiteral("ItemID")).Value());
    m_items->Requery();
    if (!current.isEmpty() && !moveToItem(current))
        m_items->MoveLast();
    showCurrent();
}

void ItemsWindow::onAfterPrint()
{
    if (m_items->Bof() == platform::True || m_items->Eof() == platform::True) {
        platform::msgBox(QStringLiteral("There is no item to print."), platform::MsgButtons::OK,
                         platform::MsgIcon::Information, QStringLiteral("Print"));
        return;
    }
    // Prints what the boxes show. Escaping keeps a name such as "Nuts <M4>" from being read as
    // markup.
    QString html = QStringLiteral("<h2>Item %1</h2><table cellpadding=\"4\">").arg(trimmedText(m_boxes[ItemID]).toHtmlEscaped());
    // Starts at 1 because the item number is already in the heading.
    for (int i = 1; i < FieldCount; ++i) {
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString(QLatin1String(columns[i].label)).toHtmlEscaped(), m_boxes[i]->Text().toHtmlEscaped());
    }
    html += QStringLiteral("</table>");

    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print item"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

void ItemsWindow::onAfterCancel()
{
    // The mode goes first because showCurrent builds the status from it; refilling the boxes from
    // the current row then drops what was typed.
    setMode(Mode::Browse);
    showCurrent();
}

void ItemsWindow::onAfterActionDelete()
{
    // The toolbar deleted through a statement of its own: the list here is stale.
    const QString shown = trimmedText(m_boxes[ItemID]);
    // Must be read before Requery. Deleting the third of five gives row 2 and count 4: min(2, 3) =
    // 2 moves reach the former fourth item. Deleting the fifth gives min(4, 3) = 3, the new last
    // one.
    const std::int64_t row = m_items->currentRow();
    m_items->Requery();
    const std::int64_t count = m_items->rowCount();
    if (!moveToItem(shown) && count > 0) {
        // The item shown is gone: its neighbour takes its place.
        m_items->MoveFirst();
        for (std::int64_t i = 0; i < std::min(row, count - 1); ++i)
            m_items->MoveNext();
    }
    showCurrent();
}

void ItemsWindow::onAfterQueryFind(std::shared_ptr<ado::Recordset>& found)
{
    // GetRecord has shown the found item; browsing goes on from it.
    if (!found || found->State() != ado::adStateOpen || found->Eof() == platform::True)
        return;
    // `found` is searched for by number because the window's list has its own position. The boxes
    // are left alone; only the status needs the new row.
    if (!moveToItem(valueText(found->fields().Item(QStringLiteral("ItemID")).Value())))
        m_items->MoveLast();
    updateStatus();
}

void ItemsWindow::onAfterQueryQuery(std::shared_ptr<ado::Recordset>& result)
{
    const QString shown = trimmedText(m_boxes[ItemID]);
    // The first column of the row last clicked in the query window: the item to go to.
    const QString chosen = m_toolbar->LV0ColumnPrimaryKey().toText();
    // A result that is the window's own list offers nothing to switch to.
    bool itemRows = result && result != m_items && result->State() == ado::adStateOpen;
    if (itemRows) {
        try {
            // Looks up each column only to see whether it exists; a missing one throws, and the
            // question below is then not asked.
            for (const Column& column : columns)
                result->fields().Item(QLatin1String(column.field));
        } catch (const platform::Error&) {
            itemRows = false;  // not rows this window can show
        }
    }
    if (itemRows
        && platform::msgBox(QStringLiteral("Browse the rows of the query in this window instead of all items?"),
                            platform::MsgButtons::YesNo, platform::MsgIcon::Question, QStringLiteral("Query"))
               == platform::MsgResult::Yes) {
        // The window and the toolbar switch together, so they go on sharing one list. Later
        // requeries rerun this query, not the one from Form_Load.
        m_items = result;
        m_toolbar->setDBRecordset(m_items);
        if ((chosen.isEmpty() || !moveToItem(chosen)) && m_items->RecordCount() > 0)
            m_items->MoveFirst();
        showCurrent();
        return;
    }
    // The query window walked this list to its end and may have changed rows.
    m_items->Requery();
    // Tries the clicked row, then the item shown before, then the last row; each search runs only
    // if the one before it failed.
    if ((chosen.isEmpty() || !moveToItem(chosen)) && !moveToItem(shown) && m_items->RecordCount() > 0)
        m_items->MoveLast();
    showCurrent();
}
