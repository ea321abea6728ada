#include "frmquerya.h"

#include "resources/toolbarpictures.h"

#include "ado/enums.h"
#include "ado/field.h"
#include "controls/commandbutton.h"
#include "controls/frame.h"
#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/listview.h"
#include "controls/picturebox.h"
#include "controls/tabcontrol.h"
#include "controls/toolbar.h"
#include "platform/desktop.h"
#include "platform/dispatch.h"
#include "platform/errorbox.h"
#include "platform/keys.h"
#include "platform/like.h"
#include "platform/twips.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The export component and the two members of its dispatch interface that the window uses.
const QString QuilletProgId = QStringLiteral("VESKORAN.ctlQuillet");
constexpr std::int32_t DispidAttachListView = 0x60030002;
constexpr std::int32_t DispidExportTitle = 0x68030001;

// One row's texts one after another, and its cells over them.
struct RowTexts {
    explicit RowTexts(std::size_t columns) : ends(columns), views(columns) {}

    void clear() { texts.clear(); }
    // Drops what column `i` wrote so far.
    void unset(std::size_t i) { texts.resize(i == 0 ? 0 : ends[i - 1]); }
    // Column `i` is written: an empty first cell shows as one blank.
    void end(std::size_t i, ado::Field::TextForm form)
    {
        if (form == ado::Field::TextForm::Empty && i == 0)
            texts.push_back(' ');
        ends[i] = texts.size();
    }
    // Row `row` of `fields`, or false where a value would show a box.
    bool writeQuietly(const std::vector<ado::Field>& fields, std::int64_t row)
    {
        clear();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            ado::Field::TextForm form;
            try {
                form = fields[i].appendTextAt(row, texts);
            } catch (...) {
                return false;
            }
            if (form == ado::Field::TextForm::Incomparable)
                return false;
            end(i, form);
        }
        return true;
    }
    std::span<const std::string_view> cells()
    {
        for (std::size_t i = 0, start = 0; i < views.size(); start = ends[i++])
            views[i] = std::string_view(texts.data() + start, ends[i] - start);
        return views;
    }

    std::string texts;
    std::vector<std::size_t> ends;
    std::vector<std::string_view> views;
};

// The environment's Trim: blanks only, not tabs or line breaks.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

frmQueryA::frmQueryA(QWidget* parent) : platform::Form(parent)
{
    buildDesign();
    buildAdvancedTab();
}

frmQueryA::~frmQueryA() = default;

void frmQueryA::buildDesign()
{
    using platform::moveTwips;

    setObjectName(QStringLiteral("frmQueryA"));
    setCaption(QStringLiteral("Query Window"));
    // Fixed dialog border: a close button in the title bar, no minimise or maximise
    // button, no resizing, no task-bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(platform::True);
    setWindowIcon(korvane::queryWindowIcon());
    // The design's sizes are made for the environment's 8-point dialog font; in the
    // desktop's larger default the longest words of the lists would be cut off.
    QFont designFont = font();
    designFont.setPointSizeF(8.25);
    setFont(designFont);
    moveTwips(this, 2310, 1860);
    setFixedSize(platform::twipsToPixels(10950), platform::twipsToPixels(8595));

    m_SSTab1 = new platform::TabControl(this, 2);
    m_SSTab1->setObjectName(QStringLiteral("SSTab1"));
    m_SSTab1->Move(120, 120, 10575, 7695);
    m_SSTab1->setTabCaption(0, QStringLiteral("General"));
    m_SSTab1->setTabCaption(1, QStringLiteral("Advanced"));
    QWidget* general = m_SSTab1->page(0);
    QWidget* advanced = m_SSTab1->page(1);

    m_ctlToolBar1ImageList = new platform::ImageList(this);
    m_ctlToolBar1ImageList->setObjectName(QStringLiteral("ctlToolBar1ImageList"));
    m_ctlToolBar1ImageList->setMaskColor(platform::rgb(0xC0, 0xC0, 0xC0));
    korvane::fillQueryToolbarImageList(*m_ctlToolBar1ImageList);

    m_ctlToolBar1 = new platform::Toolbar(general);
    m_ctlToolBar1->setObjectName(QStringLiteral("ctlToolBar1"));
    m_ctlToolBar1->setImageList(m_ctlToolBar1ImageList);
    struct ButtonDesign {
        const char* key;
        std::int16_t style;
        int image;
        const char* toolTip;
    };
    static const ButtonDesign buttons[] = {
        {"lvfont_small", platform::tbrDefault, 1, "Click here to set small font for record viewer ."},
        {"lvfont_medium", platform::tbrDefault, 2, "Click here to set medium font for record viewer ."},
        {"lvfont_large", platform::tbrDefault, 3, "Click here to set large font for record viewer ."},
        {"", platform::tbrSeparator, 0, ""},
        {"lv_find", platform::tbrDefault, 4, ""},
        {"lv_selectall", platform::tbrDefault, 5, ""},
    };
    for (const ButtonDesign& b : buttons) {
        platform::ToolbarButton* button =
            m_ctlToolBar1->AddButton(QString::fromLatin1(b.key), b.style, QString::fromLatin1(b.toolTip));
        if (b.image > 0)
            button->setImage(platform::Variant(b.image));
    }
    m_ctlToolBar1->Move(120, 600, 3375);

    m_ctlRSLV = new platform::ListView(general);
    m_ctlRSLV->setObjectName(QStringLiteral("ctlRSLV"));
    m_ctlRSLV->Move(120, 1200, 10215, 5895);

    // Without the component installed the window still opens; LinkExport says why.
    platform::ignoreErrors([&] { m_ctlQuillet1 = platform::dispatch::createControl(QuilletProgId, general); });
    if (m_ctlQuillet1) {
        m_ctlQuillet1->setObjectName(QStringLiteral("ctlQuillet1"));
        moveTwips(m_ctlQuillet1, 8160, 720, 630, 315);
    }

    m_ctlQuillet11 = new platform::PictureBox(general);
    m_ctlQuillet11->setObjectName(QStringLiteral("ctlQuillet11"));
    m_ctlQuillet11->Move(9600, 720, 630, 315);

    // Tab "Advanced": the frame of the SQL builder.
    m_Frame2 = new platform::Frame(QStringLiteral("Visual Requery"), advanced);
    m_Frame2->setObjectName(QStringLiteral("Frame2"));
    m_Frame2->Move(120, 480, 10335, 7095);

    m_cmdClose = new platform::CommandButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setToolTipText(QStringLiteral("Click here to close this window."));
    m_cmdClose->Move(9240, 8040, 1455, 375);

    m_lblStatus = new platform::Label(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->Move(120, 8040, 8895, 255);

    connect(this, &platform::Form::KeyDown, this, [this](std::int16_t& KeyCode, std::int16_t& Shift) {
        platform::userAction([&] { Form_KeyDown(KeyCode, Shift); });
    });
    connect(m_cmdClose, &platform::CommandButton::Click, this,
            [this] { platform::userAction([&] { cmdClose_Click(); }); });
    connect(m_ctlRSLV, &platform::ListView::ColumnClick, this, [this](int index, const QString&) {
        platform::userAction([&] { ctlRSLV_ColumnClick(m_ctlRSLV->ColumnHeaders().Item(index)); });
    });
    connect(m_ctlRSLV, &platform::ListView::ItemClick, this,
            [this](const platform::ListItem& item) { platform::userAction([&] { ctlRSLV_ItemClick(item); }); });
    connect(m_ctlRSLV, &platform::ListView::MouseDown, this,
            [this](std::int16_t Button, std::int16_t Shift, float X, float Y) {
                platform::userAction([&] { ctlRSLV_MouseDown(Button, Shift, X, Y); });
            });
    connect(m_ctlToolBar1, &platform::Toolbar::ButtonClick, this, [this](platform::ToolbarButton* Button) {
        platform::userAction([&] { ctlToolBar1_ButtonClick(Button); });
    });
}

// ---- public methods, in interface order ----

void frmQueryA::RefreshMe()
{
    SetMe();
    SetLVControl();
    FillLVControl();
    FillOthers();
    LinkExport();
}

ado::RecordsetPtr frmQueryA::ConnectRS_Requery(QString& sRequery)
{
    ado::RecordsetPtr rs = ado::Recordset::create();
    rs->Open(sRequery, moDBToMapToLV, ado::adOpenKeyset, ado::adLockPessimistic, ado::adOptionUnspecified);
    moRSToMapToLV = rs;
    return rs;
}

void frmQueryA::LvFind()
{
    QString answer = platform::inputBox(QStringLiteral("Enter text to find"), QStringLiteral("Find Text..."), QString());
    // The length test comes before any trimming: blanks alone search too.
    if (answer.size() == 0)
        return;
    LvFindItems(answer);
}

void frmQueryA::LvSelectAll()
{
    QString sql = QStringLiteral("SELECT * FROM ") + msTEToMapToLV;
    ConnectRS_Requery(sql);
    RefreshMe();
}

void frmQueryA::LinkExport()
{
    const QString procedure = QStringLiteral("LinkExport");
    QObject* component = m_ctlQuillet1;
    platform::trap(procedure, [&] {
        std::vector<platform::Variant> args{platform::Variant(static_cast<QObject*>(m_ctlRSLV))};
        platform::dispatch::invoke(component, DispidAttachListView, platform::dispatch::Kind::Method, args);
    });
    platform::trap(procedure, [&] {
        std::vector<platform::Variant> args{platform::Variant(msQueryWindowTitle)};
        platform::dispatch::invoke(component, DispidExportTitle, platform::dispatch::Kind::PropertyPut, args);
    });
}

void frmQueryA::SetMe()
{
    const QString procedure = QStringLiteral("SetMe");
    platform::trap(procedure, [&] { m_SSTab1->setTab(0); });
    platform::trap(procedure, [&] { setCaption(QStringLiteral("Query Window : ") + msQueryWindowTitle); });
}

void frmQueryA::FillLVControl()
{
    const QString procedure = QStringLiteral("FillLVControl");
    platform::ListView* list = m_ctlRSLV;
    const ado::RecordsetPtr rs = moRSToMapToLV;
    auto recordset = [&]() -> ado::Recordset& {
        if (!rs)
            throw platform::Error::objectNotSet();
        return *rs;
    };

    // Headers, one per field; a closed recordset has none.
    std::vector<ado::Field> fields;
    platform::trap(procedure, [&] {
        const ado::Fields all = recordset().fields();
        const std::int32_t count = all.Count();
        fields.reserve(std::size_t(count));
        for (std::int32_t i = 0; i < count; ++i) {
            fields.push_back(all.Item(i));
            list->ColumnHeaders().Add(fields.back().Name());
        }
    });

    platform::trap(procedure, [&] {
        m_lblStatus->setCaption(QStringLiteral("Total Records : ") + QString::number(recordset().RecordCount()));
    });

    std::int32_t recordCount = 0;
    if (!platform::trap(procedure, [&] { recordCount = recordset().RecordCount(); }))
        return;
    if (recordCount <= 0)
        return;

    platform::trap(procedure, [&] { recordset().MoveFirst(); });
    platform::trap(procedure, [&] { list->reserveRows(recordCount); });

    // A row's texts go to the list in one piece, straight from the recordset's store as
    // UTF-8: no Variant and no QString per value, the same texts and the same empty rule.
    const std::size_t columns = fields.size();
    ado::Recordset& r = *rs;

    // The rows are written on several threads up to the first value that needs a box;
    // the loop below goes on from there, one row at a time, boxes and all.
    if (r.State() == ado::adStateOpen) {
        const std::int64_t first = r.currentRow();
        if (first >= 0 && first < r.rowCount()) {
            qsizetype appended = 0;
            platform::trap(procedure, [&] {
                appended = list->addRowsUtf8(r.rowCount() - first, [&](qsizetype from, qsizetype to,
                                                                       platform::ListViewModel::RowSink& sink) {
                    RowTexts row(columns);
                    for (qsizetype i = from; i < to; ++i) {
                        if (!row.writeQuietly(fields, first + i))
                            return;
                        try {
                            sink.add(row.cells());
                        } catch (...) {
                            return;
                        }
                    }
                });
            });
            platform::trap(procedure, [&] { r.setCurrentRow(first + appended); });
        }
    }

    RowTexts row(columns);
    for (;;) {
        bool eof = true;
        if (!platform::trap(procedure, [&] { eof = r.Eof() != platform::False; }))
            return;
        if (eof)
            break;

        row.clear();
        for (std::size_t i = 0; i < columns; ++i) {
            auto form = ado::Field::TextForm::Text;
            // A value whose text cannot be made (a date beyond the calendar) shows its box
            // and an unset cell.
            if (!platform::trap(procedure, [&] { form = fields[i].appendText(row.texts); }))
                row.unset(i);
            // A value that cannot be compared with Empty (raw bytes) shows the box and is
            // shown by its text all the same.
            if (form == ado::Field::TextForm::Incomparable)
                platform::trap(procedure, [] { throw platform::Error::typeMismatch(); });
            row.end(i, form);
        }
        platform::trap(procedure, [&] { list->addRowUtf8(row.cells()); });

        if (!platform::trap(procedure, [&] { r.MoveNext(); }))
            return;
    }

    platform::trap(procedure, [&] { list->setView(platform::ListView::Report); });
    // Names and dates show whole; the rows beyond the first screen cost nothing here.
    platform::trap(procedure, [&] { list->fitColumnsToContents(); });
}

// Requery_Proc and the builder's lists FillOthers* are in frmquerya_builder.cpp.

// ---- private procedures ----

void frmQueryA::SetLVControl()
{
    const QString procedure = QStringLiteral("SetLVControl");
    platform::trap(procedure, [&] { m_ctlRSLV->Move(120, 1200); });
    platform::trap(procedure, [&] { m_ctlRSLV->Refresh(); });
    platform::trap(procedure, [&] { m_ctlRSLV->ColumnHeaders().Clear(); });
    platform::trap(procedure, [&] { m_ctlRSLV->ListItems().Clear(); });
}

void frmQueryA::LvFindItems(QString& sFindText)
{
    // Compiled before any row is touched: a faulty pattern leaves the selection as it was.
    const platform::LikePattern pattern(trimBlanks(sFindText).toString() + QLatin1Char('*'));
    // Every row's first column as stored (UTF-8), selected or unselected in one pass.
    const qsizetype matches = m_ctlRSLV->selectMatchingUtf8(0, [&](std::string_view text) {
        const std::size_t begin = text.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            return pattern.matchesUtf8({});
        return pattern.matchesUtf8(text.substr(begin, text.find_last_not_of(' ') + 1 - begin));
    });
    if (matches > 0)
        m_ctlRSLV->SetFocus();
}

// ---- event handlers ----

void frmQueryA::Form_Load()
{
    // The window opens with what was filled so far.
    platform::trap(QString(), [&] { RefreshMe(); });
}

void frmQueryA::Form_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift)
{
    if (KeyCode == platform::vk::Escape)
        cmdClose_Click();
    if (KeyCode == 70 && Shift == platform::CtrlMask)
        LvFind();
}

void frmQueryA::cmdClose_Click()
{
    Unload();
}

void frmQueryA::ctlRSLV_ColumnClick(const platform::ColumnHeader& ColumnHeader)
{
    msSelColumn = ColumnHeader.Text();
    m_ctlRSLV->setSorted(platform::True);
    miSortKey = std::int16_t(ColumnHeader.Index() - 1);
    if (miSortKey == miPrevSortKey)
        m_ctlRSLV->setSortOrder(m_ctlRSLV->SortOrder() == 1 ? 0 : 1);
    m_ctlRSLV->setSortKey(miSortKey);
    miPrevSortKey = miSortKey;
}

void frmQueryA::ctlRSLV_ItemClick(const platform::ListItem& Item)
{
    msLV0ColPrimaryKey = platform::Variant(Item.Text());
}

void frmQueryA::ctlToolBar1_ButtonClick(platform::ToolbarButton* Button)
{
    const QString key = Button->Key();
    double points = 0;
    if (key == QLatin1String("lvfont_small"))
        points = 8;
    else if (key == QLatin1String("lvfont_medium"))
        points = 10;
    else if (key == QLatin1String("lvfont_large"))
        points = 12;
    if (points > 0) {
        m_ctlRSLV->setFontSize(points);
        // The texts grew or shrank with the font: the columns follow them.
        m_ctlRSLV->fitColumnsToContents();
    } else if (key == QLatin1String("lv_find")) {
        LvFind();
    } else if (key == QLatin1String("lv_selectall")) {
        LvSelectAll();
    }
}
