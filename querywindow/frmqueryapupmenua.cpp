/*
 * Builds the quick-query menu in code, records what the user picks from it and turns the picks
 * into one SQL statement. The constructor makes the fixed part of the menu once, and each form
 * load adds column, letter and digit elements from the recordset and the header text set
 * beforehand. Click handlers only store strings: a title stores the mode, an element the column or
 * the leading character, and the FIND elements also ask for a condition. MakeQuery later reads
 * those strings together with the table name, so it needs neither the recordset nor the loaded
 * elements. The stored strings are shared by all modes and survive an unload.
 */
#include "frmqueryapupmenua.h"

#include "ado/enums.h"
#include "controls/label.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/errorbox.h"
#include "platform/menu.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QFont>

namespace {

// The LIKE column item's caption in the design; every load replaces it.
const QString LikeItemDesignCaption = QStringLiteral("Primary Key");

// Null until the first instance() call, and null again once deleteInstance has run.
frmQueryAPUPMenuA* s_instance = nullptr;

void deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

} // namespace

frmQueryAPUPMenuA::frmQueryAPUPMenuA(QWidget* parent) : platform::Form(parent)
{
    // The design is built here and not in Form_Load, so the menu accessors return real entries
    // before the first load, and a reload adds only the run-time elements.
    buildDesign();
}

frmQueryAPUPMenuA::~frmQueryAPUPMenuA() = default;

frmQueryAPUPMenuA& frmQueryAPUPMenuA::instance()
{
    // The post routine is registered inside this branch, so it is added once for each form made,
    // not on each call.
    if (!s_instance) {
        s_instance = new frmQueryAPUPMenuA;
        // Widgets must go before the application does; its post routines run first thing
        // in its destructor.
        qAddPostRoutine(deleteInstance);
    }
    return *s_instance;
}

void frmQueryAPUPMenuA::buildDesign()
{
    setObjectName(QStringLiteral("frmQueryAPUPMenuA"));
    setCaption(QStringLiteral("Query Popup Menu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    platform::moveTwips(this, 3405, 3090);
    // Sizes are in twips, 1440 to the inch: at 96 dots per inch 6360 twips make 424 pixels and
    // 1380 make 92.
    setFixedSize(platform::twipsToPixels(6360), platform::twipsToPixels(1380));

    m_Label1 = new platform::Label(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setCaption(QStringLiteral("Query Popup Menu"));
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Label1->setAutoFillBackground(false);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(24);
    m_Label1->setFont(font);
    m_Label1->Move(240, 360, 5775, 615);

    // The root is the form's direct child, so the form's unload drops the elements loaded
    // at run time.
    m_mnuPopupQuery = new platform::Menu(QStringLiteral("mnuPopupQuery"), QStringLiteral("Query"));
    m_mnuPopupQuery->setParent(this);
    platform::Menu* root = m_mnuPopupQuery;

    // The pattern for each mode: the title's handler records the mode, and the array below it
    // records the column. The pointer kept for an array is its element 0, which later serves as
    // the handle for loading and finding the other elements.
    m_mnuPopupQuerySum = addTitle(root, "mnuPopupQuerySum", "SUM", &frmQueryAPUPMenuA::mnuPopupQuerySum_Click);
    m_mnuPopupQuerySumItem =
        addArray(m_mnuPopupQuerySum, "mnuPopupQuerySumItem", &frmQueryAPUPMenuA::mnuPopupQuerySumItem_Click);
    m_mnuPopupQueryAvg = addTitle(root, "mnuPopupQueryAvg", "AVG", &frmQueryAPUPMenuA::mnuPopupQueryAvg_Click);
    m_mnuPopupQueryAvgItem =
        addArray(m_mnuPopupQueryAvg, "mnuPopupQueryAvgItem", &frmQueryAPUPMenuA::mnuPopupQueryAvgItem_Click);
    m_mnuPopupQueryMin = addTitle(root, "mnuPopupQueryMin", "MIN", &frmQueryAPUPMenuA::mnuPopupQueryMin_Click);
    m_mnuPopupQueryMinItem =
        addArray(m_mnuPopupQueryMin, "mnuPopupQueryMinItem", &frmQueryAPUPMenuA::mnuPopupQueryMinItem_Click);
    m_mnuPopupQueryMax = addTitle(root, "mnuPopupQueryMax", "MAX", &frmQueryAPUPMenuA::mnuPopupQueryMax_Click);
    m_mnuPopupQueryMaxItem =
        addArray(m_mnuPopupQueryMax, "mnuPopupQueryMaxItem", &frmQueryAPUPMenuA::mnuPopupQueryMaxItem_Click);
    m_mnuPopupQueryCount =
        addTitle(root, "mnuPopupQueryCount", "COUNT", &frmQueryAPUPMenuA::mnuPopupQueryCount_Click);
    m_mnuPopupQueryCountItem =
        addArray(m_mnuPopupQueryCount, "mnuPopupQueryCountItem", &frmQueryAPUPMenuA::mnuPopupQueryCountItem_Click);
    root->addChild(QStringLiteral("sepfind1"), QStringLiteral("-"));
    m_mnuPopupQueryFindNumeric = addTitle(root, "mnuPopupQueryFindNumeric", "FIND NUMERIC",
                                          &frmQueryAPUPMenuA::mnuPopupQueryFindNumeric_Click);
    m_mnuPopupQueryFindNumericItem = addArray(m_mnuPopupQueryFindNumeric, "mnuPopupQueryFindNumericItem",
                                              &frmQueryAPUPMenuA::mnuPopupQueryFindNumericItem_Click);
    m_mnuPopupQueryFindText =
        addTitle(root, "mnuPopupQueryFindText", "FIND TEXT", &frmQueryAPUPMenuA::mnuPopupQueryFindText_Click);
    m_mnuPopupQueryFindTextItem = addArray(m_mnuPopupQueryFindText, "mnuPopupQueryFindTextItem",
                                           &frmQueryAPUPMenuA::mnuPopupQueryFindTextItem_Click);
    root->addChild(QStringLiteral("sepfind"), QStringLiteral("-"));
    m_mnuPopupQueryLike = addTitle(root, "mnuPopupQueryLike", "LIKE", &frmQueryAPUPMenuA::mnuPopupQueryLike_Click);
    // This entry is both a choice and a parent: its own click records the column, while the
    // letters and digits hang below it. It is connected by hand because addTitle takes plain
    // character captions and this one is a QString that Form_Unload uses again.
    m_mnuPopupQueryLikeItem = m_mnuPopupQueryLike->addChild(QStringLiteral("mnuPopupQueryLikeItem"), LikeItemDesignCaption);
    connect(m_mnuPopupQueryLikeItem, &platform::Menu::Click, this,
            [this] { platform::userAction([&] { mnuPopupQueryLikeItem_Click(); }); });
    m_mnuPopupQueryLikeAlphabetItem = addArray(m_mnuPopupQueryLikeItem, "mnuPopupQueryLikeAlphabetItem",
                                               &frmQueryAPUPMenuA::mnuPopupQueryLikeAlphabetItem_Click);
    root->addChild(QStringLiteral("sepalphabet"), QStringLiteral("-"));
    m_mnuSelectAll = addTitle(root, "mnuSelectAll", "&SELECT ALL", &frmQueryAPUPMenuA::mnuSelectAll_Click);
    root->addChild(QStringLiteral("sepselectall"), QStringLiteral("-"));
    m_mnuExit = addTitle(root, "mnuExit", "&Exit", &frmQueryAPUPMenuA::mnuExit_Click);
}

platform::Menu* frmQueryAPUPMenuA::addTitle(platform::Menu* parent, const char* name, const char* caption,
                                            void (frmQueryAPUPMenuA::*handler)())
{
    platform::Menu* entry = parent->addChild(QString::fromLatin1(name), QString::fromLatin1(caption));
    // The member pointer is captured by value, since the parameter is gone by the time a click
    // arrives. The handler runs inside platform::userAction, as do the array handlers.
    connect(entry, &platform::Menu::Click, this, [this, handler] { platform::userAction([&] { (this->*handler)(); }); });
    return entry;
}

platform::Menu* frmQueryAPUPMenuA::addArray(platform::Menu* parent, const char* name, ArrayHandler handler)
{
    const QString arrayName = QString::fromLatin1(name);
    // The handler must be registered before connectElement runs, which finds it by the array's
    // name. The same entry later serves the elements added by loadElement.
    m_arrayHandlers.insert(arrayName, handler);
    platform::Menu* element0 = parent->addChild(arrayName, QStringLiteral("-"), 0);
    connectElement(element0);
    return element0;
}

platform::Menu* frmQueryAPUPMenuA::loadElement(platform::Menu& oMenuItem, std::int16_t index)
{
    platform::Menu* loaded = oMenuItem.loadElement(index);
    // A new element gets its own connection; without it a click on it would record nothing.
    connectElement(loaded);
    return loaded;
}

void frmQueryAPUPMenuA::connectElement(platform::Menu* element)
{
    const auto found = m_arrayHandlers.constFind(element->Name());
    // An element whose name has no registered handler is left unconnected, without an error.
    if (found == m_arrayHandlers.constEnd())
        return;
    const ArrayHandler handler = *found;
    // The index is read once, at connection time, and travels with the click, so one handler can
    // serve the whole array.
    const std::int16_t index = element->Index();
    connect(element, &platform::Menu::Click, this,
            [this, handler, index] { platform::userAction([&] { (this->*handler)(index); }); });
}

platform::Menu& frmQueryAPUPMenuA::element(const platform::Menu* array, std::int16_t Index)
{
    // Elements are siblings that share a name, so the search goes through the parent by name and
    // index. An array without a parent and an index that is not loaded end in the same error.
    platform::Menu* found = array->parentMenu() ? array->parentMenu()->child(array->Name(), Index) : nullptr;
    if (!found)
        throw platform::Error::noSuchArrayElement(Index);
    return *found;
}

// ---- public operations ----

void frmQueryAPUPMenuA::LoadMenus()
{
    LoadMenuItem_Number(*m_mnuPopupQuerySumItem);
    LoadMenuItem_Number(*m_mnuPopupQueryAvgItem);
    LoadMenuItem_Number(*m_mnuPopupQueryMinItem);
    LoadMenuItem_Number(*m_mnuPopupQueryMaxItem);
    // COUNT is offered for fields of every type, whereas SUM, AVG, MIN and MAX get the number
    // types only.
    LoadMenuItem_All(*m_mnuPopupQueryCountItem);
    LoadMenuItem_Number(*m_mnuPopupQueryFindNumericItem);
    LoadMenuItem_TextDate(*m_mnuPopupQueryFindTextItem);
    // The caption is data as well as display: a click on the item stores it as the LIKE column.
    // msSelColumnToMap must therefore be set before the load.
    m_mnuPopupQueryLikeItem->setCaption(msSelColumnToMap);
    LoadAlphabets(*m_mnuPopupQueryLikeAlphabetItem);
    // Letters and digits share one array, so their index ranges must not overlap: 1 to 26, then 27
    // to 36.
    LoadNumbers(*m_mnuPopupQueryLikeAlphabetItem);
}

void frmQueryAPUPMenuA::LoadAlphabets(platform::Menu& oMenuItem)
{
    for (std::int16_t i = 1; i <= 26; ++i) {
        platform::Menu* item = loadElement(oMenuItem, i);
        // Adding 64 turns the index into the character code: 1 gives 65, "A", and 26 gives 90,
        // "Z".
        item->setCaption(QString(QChar(i + 64)));
        item->setVisible(platform::True);
    }
}

void frmQueryAPUPMenuA::LoadNumbers(platform::Menu& oMenuItem)
{
    for (std::int16_t i = 27; i <= 36; ++i) {
        platform::Menu* item = loadElement(oMenuItem, i);
        // Index 27 gives "0" and index 36 gives "9".
        item->setCaption(QString::number(i - 27));
        item->setVisible(platform::True);
    }
}

// Shared by the three column builders, which differ only in the test passed in. The index advances
// only for a field that passes: with ID (adInteger), Name (adVarWChar) and Price (adDouble), the
// number test loads "id" as 1 and "price" as 2, and the text test loads "name" as 1.
template <class Qualifies>
void frmQueryAPUPMenuA::loadColumnItems(platform::Menu& oMenuItem, Qualifies qualifies)
{
    if (!moRSToMapToQV)
        throw platform::Error::objectNotSet();
    std::int16_t n = 1;
    for (const ado::Field field : moRSToMapToQV->fields()) {
        // Set before the type test, so it also holds fields that are then passed over. If a step
        // in the loop throws, the field stays here until Form_Unload clears it.
        moFDToMapToQV = field;
        if (!qualifies(moFDToMapToQV->Type()))
            continue;
        platform::Menu* item = loadElement(oMenuItem, n);
        // This caption is what the click handlers read back as the column name, so it goes into
        // the statement in lower case.
        item->setCaption(moFDToMapToQV->Name().toLower());
        item->setVisible(platform::True);
        ++n;
    }
    // The walk over the fields leaves its variable empty.
    moFDToMapToQV.reset();
}

void frmQueryAPUPMenuA::LoadMenuItem_Number(platform::Menu& oMenuItem)
{
    // Fields of other types get no element here, though COUNT still lists them.
    loadColumnItems(oMenuItem, [](std::int32_t type) {
        return type == ado::adSmallInt || type == ado::adInteger || type == ado::adDouble;
    });
}

void frmQueryAPUPMenuA::LoadMenuItem_All(platform::Menu& oMenuItem)
{
    loadColumnItems(oMenuItem, [](std::int32_t) { return true; });
}

void frmQueryAPUPMenuA::LoadMenuItem_TextDate(platform::Menu& oMenuItem)
{
    loadColumnItems(oMenuItem, [](std::int32_t type) { return type == ado::adVarWChar || type == ado::adDate; });
}

// Picks the statement's shape from the recorded mode and changes none of the recorded choices, so
// repeated calls give the same text until a choice or the table changes.
QString frmQueryAPUPMenuA::MakeQuery()
{
    const QString& mode = msQueryMode;
    // These modes are spelled as the SQL functions themselves, so the mode is pasted in: SUM with
    // column price and table orders gives " SELECT SUM(price) FROM orders".
    if (mode == QLatin1String("SUM") || mode == QLatin1String("AVG") || mode == QLatin1String("MIN")
        || mode == QLatin1String("MAX") || mode == QLatin1String("COUNT"))
        return QStringLiteral(" SELECT ") + mode + QStringLiteral("(") + msQueryColumn + QStringLiteral(")")
               + QStringLiteral(" FROM ") + msTEToMapToQV;
    // The operator and the value are the user's own text, run as typed: the statement is
    // shown in the SQL box and confirmed before it runs.
    if (mode == QLatin1String("FINDN") || mode == QLatin1String("FINDT"))
        return QStringLiteral(" SELECT * FROM ") + msTEToMapToQV + QStringLiteral(" WHERE ") + msQueryColumn
               + QStringLiteral(" ") + msQueryValue;
    if (mode == QLatin1String("LIKE")) {
        // Tested before the text is put together, because an empty column would leave WHERE with
        // nothing to compare. The caller gets an empty string after the notice.
        if (msQueryColumn.isEmpty()) {
            platform::msgBox(QStringLiteral("SELECT Parent or And Child Item From Menus"));
            return QString();
        }
        // The pattern matches values that begin with the recorded character: column name, table
        // orders and "S" give " SELECT * FROM orders WHERE name LIKE 'S%'". With no character
        // recorded yet the pattern is just '%'.
        return QStringLiteral(" SELECT * FROM ") + msTEToMapToQV + QStringLiteral(" WHERE ") + msQueryColumn
               + QStringLiteral(" LIKE ") + QStringLiteral("'") + msQueryAlphabet + QStringLiteral("%")
               + QStringLiteral("'");
    }
    // Reached by SELECTALL, which has no test of its own, and also by the empty mode before any
    // title has been clicked.
    return QStringLiteral(" SELECT * ") + QStringLiteral(" FROM ") + msTEToMapToQV;
}

// ---- event handlers ----

void frmQueryAPUPMenuA::Form_Load()
{
    // The recordset and the LIKE column must already be set, since the builders read them during
    // the load.
    LoadMenus();
}

void frmQueryAPUPMenuA::Form_Unload()
{
    // Only the objects are released. The table name and the recorded choices stay, which lets
    // MakeQuery work after an unload.
    moDBToMapToQV.reset();
    moRSToMapToQV.reset();
    moFDToMapToQV.reset();
    // The next load starts from the design again.
    m_mnuPopupQueryLikeItem->setCaption(LikeItemDesignCaption);
}

void frmQueryAPUPMenuA::mnuPopupQuerySum_Click()
{
    // Only the mode changes; the column recorded last stays until an element is clicked.
    msQueryMode = QStringLiteral("SUM");
}

void frmQueryAPUPMenuA::mnuPopupQuerySumItem_Click(std::int16_t Index)
{
    // The column name is taken from the element's caption, so nothing has to be looked up in the
    // recordset at click time.
    msQueryColumn = element(m_mnuPopupQuerySumItem, Index).Caption();
}

void frmQueryAPUPMenuA::mnuPopupQueryAvg_Click()
{
    msQueryMode = QStringLiteral("AVG");
}

void frmQueryAPUPMenuA::mnuPopupQueryAvgItem_Click(std::int16_t Index)
{
    msQueryColumn = element(m_mnuPopupQueryAvgItem, Index).Caption();
}

void frmQueryAPUPMenuA::mnuPopupQueryMin_Click()
{
    msQueryMode = QStringLiteral("MIN");
}

void frmQueryAPUPMenuA::mnuPopupQueryMinItem_Click(std::int16_t Index)
{
    msQueryColumn = element(m_mnuPopupQueryMinItem, Index).Caption();
}

void frmQueryAPUPMenuA::mnuPopupQueryMax_Click()
{
    msQueryMode = QStringLiteral("MAX");
}

void frmQueryAPUPMenuA::mnuPopupQueryMaxItem_Click(std::int16_t Index)
{
    msQueryColumn = element(m_mnuPopupQueryMaxItem, Index).Caption();
}

void frmQueryAPUPMenuA::mnuPopupQueryCount_Click()
{
    msQueryMode = QStringLiteral("COUNT");
}

void frmQueryAPUPMenuA::mnuPopupQueryCountItem_Click(std::int16_t Index)
{
    msQueryColumn = element(m_mnuPopupQueryCountItem, Index).Caption();
}

void frmQueryAPUPMenuA::mnuPopupQueryFindNumeric_Click()
{
    // MakeQuery treats FINDN and FINDT alike; they differ in the columns offered and in the
    // prompt.
    msQueryMode = QStringLiteral("FINDN");
}

void frmQueryAPUPMenuA::mnuPopupQueryFindNumericItem_Click(std::int16_t Index)
{
    msQueryColumn = element(m_mnuPopupQueryFindNumericItem, Index).Caption();
    // The answer must hold the operator too, because MakeQuery puts only a space between column
    // and value: "> 100" on price becomes "WHERE price > 100".
    msQueryValue = platform::inputBox(QStringLiteral("Enter Value with operators like = < >"),
                                      QStringLiteral("Enter Numeric Value"));
}

void frmQueryAPUPMenuA::mnuPopupQueryFindText_Click()
{
    msQueryMode = QStringLiteral("FINDT");
}

void frmQueryAPUPMenuA::mnuPopupQueryFindTextItem_Click(std::int16_t Index)
{
    msQueryColumn = element(m_mnuPopupQueryFindTextItem, Index).Caption();
    // Quotes are part of what the user types, as MakeQuery adds none here: = 'Smith' on name
    // becomes "WHERE name = 'Smith'".
    msQueryValue = platform::inputBox(QStringLiteral("Enter Value in quotes with operators like = < >"),
                                      QStringLiteral("Enter Text Value"));
}

void frmQueryAPUPMenuA::mnuPopupQueryLike_Click()
{
    msQueryMode = QStringLiteral("LIKE");
}

void frmQueryAPUPMenuA::mnuPopupQueryLikeItem_Click()
{
    // Unlike the column elements, this caption is the header text as it was given, not put into
    // lower case.
    msQueryColumn = m_mnuPopupQueryLikeItem->Caption();
}

void frmQueryAPUPMenuA::mnuPopupQueryLikeAlphabetItem_Click(std::int16_t Index)
{
    // Stores the bare letter or digit; MakeQuery adds the quotes and the percent sign.
    msQueryAlphabet = element(m_mnuPopupQueryLikeAlphabetItem, Index).Caption();
}

void frmQueryAPUPMenuA::mnuSelectAll_Click()
{
    msQueryMode = QStringLiteral("SELECTALL");
}

void frmQueryAPUPMenuA::mnuExit_Click()
{
    // Drops the loaded elements and the recordset but leaves the instance and the recorded
    // choices, so a MakeQuery call that follows still returns the statement of the earlier picks.
    Unload();
}
