/*
 * Holds the type library of the toolbar control as a table and makes the control callable through
 * late-bound dispatch from that same table. build() fills a Library once, and korvaneLibrary()
 * hands out that one const copy. describe() prints it as IDL-like text. registerDispatch() walks
 * its members, joins each by name to a callable from propertyCalls() or methodCalls(), and passes
 * the result to platform::dispatch. Those callables turn Variants into the control's own types,
 * call it, and write by-reference arguments back into the argument vector. Registration runs by
 * itself during static initialisation.
 */
#include "korvanetypelib.h"

#include "adohandle.h"

#include "toolbar/ctlzevratoolbara.h"

#include "platform/dispatch.h"
#include "platform/error.h"

#include <QHash>
#include <QStringList>

#include <functional>

using platform::Variant;

namespace korvane::typelib {

namespace {

constexpr const char* Trigger = "Trigger On Toollbar Button or Menu Item Click";

// The two flags are byRef, then optional. These parameters are by reference because the callee may
// change them: withKeys() copies the key values back to the caller. Methods and events share the
// definitions, so a change here shows in both.
const Param keyCode{"KeyCode", "short", true, false};
const Param shiftMask{"Shift", "short", true, false};
const Param cancelFlag{"Cancel", "short", true, false};
const Param returnRecordset{"ReturnRecordset", "_Recordset*", true, false};

// A property's get and its let or set, both with the property's help text.
void property(std::vector<Member>& members, std::int32_t dispid, const char* name, const char* type,
              MemberKind put, const char* param, const char* helpText)
{
    // Both entries carry the same dispid and name, and only the kind tells a read from a write.
    // The put entry also keeps the property type in its own type field, which memberText() reads,
    // although a put returns nothing.
    members.push_back({dispid, MemberKind::PropertyGet, name, type, {}, helpText});
    members.push_back({dispid, put, name, type, {{param, type, false, false}}, helpText});
}

// Builds the whole table by value. Names here are also the lookup keys for propertyCalls() and
// methodCalls(), so a renamed or added member needs the same change there.
Library build()
{
    // COM clients bound early keep the uuids and dispids they were built with, so existing values
    // must stay as they are. An addition needs a number not yet taken.
    Library lib;
    lib.name = "KORVANE";
    lib.uuid = "BF98FF4A-5565-478B-84BD-62BC205D9D17";
    lib.majorVersion = 1;
    lib.minorVersion = 0;
    lib.lcid = 0x409;
    lib.control = true;
    lib.description = "korvane navigation toolbar control";
    lib.className = "ctlZEVRAToolbarA";
    lib.classUuid = "3E722CF4-E43C-43FB-8B36-6E338EF037F1";
    lib.interfaceName = "_ctlZEVRAToolbarA";
    lib.interfaceUuid = "A6B385F6-8602-4035-9F7E-5FD48DAB2978";
    lib.eventInterfaceName = "__ctlZEVRAToolbarA";
    lib.eventInterfaceUuid = "2977D09A-A161-492D-A81E-7986CD2CFB0F";

    using K = MemberKind;
    auto& m = lib.members;
    property(m, 0x6803000c, "BackColor", "OLE_COLOR", K::PropertyLet, "New_BackColor", "Set/Get Backcolor");
    // A property holding an object reference uses PropertySet, which is printed as propputref and
    // registered as PropertyPutRef. Plain values use PropertyLet, printed as propput.
    property(m, 0x6803000b, "ParentForm", "IDispatch*", K::PropertySet, "oNewValue",
             "Set/Get Parent form object on which control resides");
    property(m, 0x6803000a, "StatusBar", "VARIANT_BOOL", K::PropertyLet, "bNewValue", "Show/Hide Status Bar");
    property(m, 0x68030009, "StatusCaption", "BSTR", K::PropertyLet, "sNewValue", "Set/Get Status Bar Caption");
    property(m, 0x68030008, "Title", "BSTR", K::PropertyLet, "sNewValue",
             "Set/Get Titla on query viewer print or export dialog");
    property(m, 0x68030007, "DBConnection", "_Connection*", K::PropertySet, "oNewValue",
             "Contain database connection to be associated with toolbar");
    property(m, 0x68030006, "DBRecordset", "_Recordset*", K::PropertySet, "oNewValue",
             "Contain database recordset to be associated with toolbar");
    property(m, 0x68030005, "RequeryRecordset", "_Recordset*", K::PropertySet, "oNewValue",
             "Get requery Recordset after query");
    property(m, 0x68030004, "AssTableName", "BSTR", K::PropertyLet, "sNewValue",
             "Associate table name used in DbRecorset Object");
    property(m, 0x68030003, "TE0ColumnPrimaryKey", "VARIANT", K::PropertyLet, "vNewValue",
             "Associated Table Column 0 or Primary Key");
    property(m, 0x68030002, "LV0ColumnPrimaryKey", "VARIANT", K::PropertyLet, "vNewValue",
             "Return Query Viewer List view Column 0 Value After Query");
    property(m, 0x68030001, "ToolbarIconSize", "ZEVRAToolBarIconsSize", K::PropertyLet, "lNewValue",
             "Set Toolbar icon size to 16,32,48,64");
    property(m, 0x68030000, "ToolbarCaptions", "VARIANT_BOOL", K::PropertyLet, "bNewValue",
             "Show/Hide Toolbar caption");

    // Method dispids are written out one by one because they have gaps, for example 0x60030019 is
    // followed by 0x6003001d. The string after the name is the return type, and memberText()
    // prints no retval when it is empty.
    m.push_back({0x60030018, K::Method, "UserControl_KeyDown", "", {keyCode, shiftMask}, "Control Keydown  event"});
    m.push_back({0x60030019, K::Method, "SendFormKeys", "VARIANT", {keyCode, shiftMask},
                 "Send or Map Parent Form Keys to Control"});
    m.push_back({0x6003001d, K::Method, "SetStatusBar", "", {}, "Set status bar"});
    m.push_back({0x6003001f, K::Method, "ShowPopupMenu", "", {}, "Show Popupmenu on Tab Control"});
    m.push_back({0x60030021, K::Method, "SetControls_New", "", {}, "Set view to New Mode"});
    m.push_back({0x60030022, K::Method, "SetControls_Cancel", "", {}, "Set view to Cancel Mode"});
    m.push_back({0x6003002d, K::Method, "DBRSSelectAll", "VARIANT", {}, "Perform SELECT * query on DBRecordset"});
    m.push_back({0x6003002e, K::Method, "DBRSRequery", "VARIANT", {}, "Refresh or Requery on DBRecordset"});
    m.push_back({0x60030032, K::Method, "FindPrimaryKey", "_Recordset*", {{"sValue", "BSTR", true, false}},
                 "Perform FIND query on DBRecordset"});
    // Only iSql is required. The four parameters after it are optional as well as by reference,
    // which is why the callable in methodCalls() reads them with optionalArg() and writes back
    // just those that were passed.
    m.push_back({0x60030033, K::Method, "DBRecordsetSQL", "_Recordset*",
                 {{"iSql", "ZEVRARecordsetSQL", true, false},
                  {"vCol1", "VARIANT", true, true},
                  {"vCol2", "VARIANT", true, true},
                  {"vWhere", "VARIANT", true, true},
                  {"sSql", "BSTR", true, true}},
                 "Perform predefined or custom SQL on Dbrecordset"});
    // A null help text makes attributesText() drop the helpstring attribute. The return type, by
    // contrast, must never be null, since memberText() dereferences it.
    m.push_back({0x6003003c, K::Method, "test", "", {}, nullptr});

    // Events serve the description; registerDispatch() goes through the members alone and passes
    // these by.
    auto& e = lib.events;
    e.push_back({1, "OnToolbarButtonClick", {{"Button", "Button*", false, false}}, Trigger});
    e.push_back({2, "OnToolbarButtonMenuClick", {{"ButtonMenu", "ButtonMenu*", false, false}}, Trigger});
    e.push_back({3, "KeyDown", {keyCode, shiftMask}, "Control Keydown Event"});
    const char* const before[] = {"OnBeforeNew", "OnBeforeSave", "OnBeforePrint", "OnBeforeFirst",
                                  "OnBeforePrevious", "OnBeforeNext", "OnBeforeLast", "OnBeforeAction",
                                  "OnBeforeActionRefresh", "OnBeforeActionDelete", "OnBeforeActionEdit",
                                  "OnBeforeQuery", "OnBeforeQueryQuery", "OnBeforeQueryFind", "OnBeforeCancel"};
    // Numbering runs on from the three events above, so the order of the names decides the
    // dispids. The 15 names here take 4 to 18, the 11 plain after-events take 19 to 29, and the
    // last four take 30 to 33. Inserting a name in the middle would shift every later event, and
    // the test for 17 below would hit the wrong one.
    std::int32_t dispid = 4;
    for (const char* name : before) {
        // OnBeforeQueryFind alone has no help text.
        const char* help = dispid == 17 ? nullptr : Trigger;
        // The help text was chosen from dispid before this increment, so both refer to the same
        // event.
        e.push_back({dispid++, name, {cancelFlag}, help});
    }
    const char* const after[] = {"OnAfterNew", "OnAfterSave", "OnAfterPrint", "OnAfterFirst",
                                 "OnAfterPrevious", "OnAfterNext", "OnAfterLast", "OnAfterAction",
                                 "OnAfterActionRefresh", "OnAfterActionDelete", "OnAfterActionEdit"};
    for (const char* name : after)
        e.push_back({dispid++, name, {}, Trigger});
    e.push_back({dispid++, "OnAfterQuery", {returnRecordset}, Trigger});
    e.push_back({dispid++, "OnAfterQueryQuery", {returnRecordset}, Trigger});
    e.push_back({dispid++, "OnAfterQueryFind", {returnRecordset}, Trigger});
    e.push_back({dispid++, "OnAfterCancel", {}, Trigger});

    // The numbers are what callers pass. DBRecordsetSQL hands iSql to the control as a plain Long
    // without checking it against this list.
    lib.enumerations = {
        {"ZEVRARecordsetSQL",
         "BB053725-0CB0-4ECB-B5E8-F187571F0AF2",
         {{"ZEVRAColumnMINValue", 0, "ZEVRAColumnMINValue"},
          {"ZEVRAColumnMAXValue", 1, "ZEVRAColumnMAXValue"},
          {"ZEVRAColumnAVGValue", 2, "ZEVRAColumnAVGValue"},
          {"ZEVRAColumnSUMValue", 3, "ZEVRAColumnSUMValue"},
          {"ZEVRAColumnCOUNTValue", 4, "ZEVRAColumnCOUNTValue"}}},
        {"ZEVRAToolBarIconsSize",
         "65C1BD4A-84F1-4BBA-B6BE-474C8ADC183B",
         {{"ZEVRA16x16", 0, "ZEVRA16x16"},
          {"ZEVRA32x32", 1, "ZEVRA32x32"},
          {"ZEVRA48x48", 2, "ZEVRA48x48"},
          {"ZEVRA64x64", 3, "ZEVRA64x64"}}},
        {"ZEVRADatabaseTypes", "CDB42337-F295-4E03-B8BB-97F879AB7A11", {{"ZEVRAMsAccess", 0, "ZEVRAMsAccess"}}},
    };
    return lib;
}

// --- the textual description ---

QString quoted(const char* text)
{
    // The text goes between the quotes unescaped, so strings in the table must not contain a
    // double quote.
    return QStringLiteral("\"%1\"").arg(QString::fromUtf8(text));
}

QString hex(std::int32_t dispid)
{
    // The cast to unsigned keeps the output at eight digits even for a negative dispid: 1 gives
    // 0x00000001 and -1 gives 0xffffffff.
    return QStringLiteral("0x%1").arg(std::uint32_t(dispid), 8, 16, QLatin1Char('0'));
}

QString paramText(const Param& p)
{
    // Every parameter is at least "in". By reference adds "out" and a star after the type, so
    // vCol1 becomes "[in, out, optional] VARIANT* vCol1" and ReturnRecordset, already a pointer,
    // becomes "_Recordset** ReturnRecordset".
    QStringList attributes{QStringLiteral("in")};
    if (p.byRef)
        attributes << QStringLiteral("out");
    if (p.optional)
        attributes << QStringLiteral("optional");
    // One arg() call with all four strings replaces the markers in a single pass, so a percent
    // sign inside a value is not taken for a marker.
    return QStringLiteral("[%1] %2%3 %4")
        .arg(attributes.join(QStringLiteral(", ")), QString::fromUtf8(p.type),
             p.byRef ? QStringLiteral("*") : QString(), QString::fromUtf8(p.name));
}

QString attributesText(std::int32_t dispid, const char* kind, const char* helpText)
{
    // The id comes first and is always present; kind and help text are left out when null. Events
    // pass a null kind.
    QStringList attributes{QStringLiteral("id(%1)").arg(hex(dispid))};
    if (kind)
        attributes << QString::fromUtf8(kind);
    if (helpText)
        attributes << QStringLiteral("helpstring(%1)").arg(quoted(helpText));
    return QStringLiteral("[%1]").arg(attributes.join(QStringLiteral(", ")));
}

QString memberText(const Member& member)
{
    QStringList params;
    const char* kind = nullptr;
    // The return value becomes a trailing out parameter because the printed function itself
    // returns HRESULT. BackColor's get, for instance, prints "[out, retval] OLE_COLOR* retval".
    switch (member.kind) {
    case MemberKind::PropertyGet:
        kind = "propget";
        params << QStringLiteral("[out, retval] %1* retval").arg(QString::fromUtf8(member.type));
        break;
    case MemberKind::PropertyLet:
    case MemberKind::PropertySet:
        kind = member.kind == MemberKind::PropertyLet ? "propput" : "propputref";
        // Indexing params[0] relies on property() giving each put entry exactly one parameter.
        params << QStringLiteral("[in] %1 %2").arg(QString::fromUtf8(member.type), QString::fromUtf8(member.params[0].name));
        break;
    case MemberKind::Method:
        for (const Param& p : member.params)
            params << paramText(p);
        // Comes after the declared parameters, since in IDL the retval parameter must be the last.
        if (*member.type)
            params << QStringLiteral("[out, retval] %1* retval").arg(QString::fromUtf8(member.type));
        break;
    }
    return QStringLiteral("        %1\n        HRESULT %2(%3);\n")
        .arg(attributesText(member.dispid, kind, member.helpText), QString::fromUtf8(member.name),
             params.join(QStringLiteral(", ")));
}

// --- dispatch ---

using Call = std::function<Variant(QObject*, std::vector<Variant>&)>;

ctlZEVRAToolbarA& control(QObject* object)
{
    // qobject_cast gives null both for a null object and for an object of another class, so either
    // one ends in the same error instead of a call on a wrong pointer.
    auto* c = qobject_cast<ctlZEVRAToolbarA*>(object);
    if (!c)
        throw platform::Error::notSupported();
    return *c;
}

platform::Error wrongArguments()
{
    // Returns the error rather than throwing it, so the throw stays visible at the caller.
    return platform::Error(450, QStringLiteral("Wrong number of arguments or invalid property assignment"));
}

Variant& arg(std::vector<Variant>& args, std::size_t i)
{
    // Returning a reference into the vector is what lets callers write a result back with args[i].
    // The size check comes first because operator[] does none.
    if (i >= args.size())
        throw wrongArguments();
    return args[i];
}

// An optional argument: Missing when the caller left it out.
Variant optionalArg(const std::vector<Variant>& args, std::size_t i)
{
    // Gives a copy, unlike arg(), so changing it does not reach the caller. Whoever needs that
    // must store into args and check the size first.
    return i < args.size() ? args[i] : Variant::missing();
}

AdoHandle* handleOf(const Variant& v)
{
    // A Variant without an object yields null, which the callers pass on as an empty pointer. An
    // object that is not an AdoHandle is a type mismatch. The returned pointer is borrowed and
    // owns nothing.
    QObject* object = v.toObject();
    if (!object)
        return nullptr;
    auto* handle = qobject_cast<AdoHandle*>(object);
    if (!handle)
        throw platform::Error::typeMismatch();
    return handle;
}

std::shared_ptr<ado::Connection> connectionOf(const Variant& v)
{
    AdoHandle* handle = handleOf(v);
    // A handle carries either a connection or a recordset, so a recordset given to DBConnection is
    // refused here. Without this check it would look like an empty reference and clear the
    // property. The shared_ptr returned keeps the connection alive independently of the handle.
    if (handle && !handle->connection())
        throw platform::Error::typeMismatch();
    return handle ? handle->connection() : nullptr;
}

std::shared_ptr<ado::Recordset> recordsetOf(const Variant& v)
{
    AdoHandle* handle = handleOf(v);
    // The mirror case of connectionOf(): a handle that holds a connection is refused, while no
    // object at all passes as a null recordset.
    if (handle && !handle->recordset())
        throw platform::Error::typeMismatch();
    return handle ? handle->recordset() : nullptr;
}

platform::OleColor colorOf(const Variant& v)
{
    // Colours arrive as Longs (system colours negative) or as their unsigned value.
    const double d = v.toDouble();
    // Reading as double first lets both spellings of one colour through: -2147483633 goes by
    // toLong() and 2147483663 by the unsigned cast below, and both stand for the bits 0x8000000F.
    // The second number does not fit a signed 32-bit Long.
    if (d < 0)
        return platform::OleColor(std::int32_t(v.toLong()));
    // The limit is the largest unsigned 32-bit value. The check must precede the cast, because
    // converting a double out of range to an integer is undefined behaviour.
    if (d > 4294967295.0)
        throw platform::Error::overflow();
    return platform::OleColor(std::uint32_t(d));
}

platform::Boolean booleanOf(const Variant& v)
{
    // A Boolean keeps its 16-bit value, whatever it is; other values convert.
    if (v.type() == Variant::Type::Boolean)
        return platform::Boolean(v.toLong());
    return v.toBoolean();
}

// The put callable serves PropertyLet and PropertySet alike; a property has one or the other,
// never both.
struct Accessors {
    Call get;
    Call put;
};

// Keys must match the property names in build() exactly. registerDispatch() looks them up by name,
// and a missing key gives an empty callable.
QHash<QString, Accessors> propertyCalls()
{
    QHash<QString, Accessors> p;
    // Wraps a typed setter into a Call: it finds the control, requires a first argument and
    // returns an empty Variant. The setter is captured by value, so the Call stays usable after
    // this function has returned.
    auto put = [](auto setter) {
        return Call([setter](QObject* o, std::vector<Variant>& args) {
            setter(control(o), arg(args, 0));
            return Variant();
        });
    };
    // The colour is read out as a signed Long, so one with the top bit set comes out negative.
    // colorOf() accepts that form again, which lets a value read be written back unchanged.
    p[QStringLiteral("BackColor")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant::longValue(std::int32_t(control(o).BackColor())); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setBackColor(colorOf(v)); })};
    // The form travels as a plain QObject, without an AdoHandle, so handleOf() and its type check
    // play no part.
    p[QStringLiteral("ParentForm")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant(static_cast<QObject*>(control(o).ParentForm())); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setParentForm(v.toObject()); })};
    p[QStringLiteral("StatusBar")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant::boolean(control(o).StatusBar()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setStatusBar(booleanOf(v)); })};
    p[QStringLiteral("StatusCaption")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant(control(o).StatusCaption()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setStatusCaption(v.toText()); })};
    p[QStringLiteral("Title")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant(control(o).Title()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setTitle(v.toText()); })};
    // While a caller still holds the Variant from an earlier read, reading again gives the same
    // handle as long as the control has the same connection. An empty connection reads as a null
    // object.
    p[QStringLiteral("DBConnection")] = {
        [](QObject* o, std::vector<Variant>&) { return AdoHandle::shared(control(o).DBConnection()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setDBConnection(connectionOf(v)); })};
    p[QStringLiteral("DBRecordset")] = {
        [](QObject* o, std::vector<Variant>&) { return AdoHandle::shared(control(o).DBRecordset()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setDBRecordset(recordsetOf(v)); })};
    p[QStringLiteral("RequeryRecordset")] = {
        [](QObject* o, std::vector<Variant>&) { return AdoHandle::shared(control(o).RequeryRecordset()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setRequeryRecordset(recordsetOf(v)); })};
    p[QStringLiteral("AssTableName")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant(control(o).AssTableName()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setAssTableName(v.toText()); })};
    // The Variant passes through without conversion, so a key keeps whatever type the caller gave
    // it.
    p[QStringLiteral("TE0ColumnPrimaryKey")] = {
        [](QObject* o, std::vector<Variant>&) { return control(o).TE0ColumnPrimaryKey(); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setTE0ColumnPrimaryKey(v); })};
    p[QStringLiteral("LV0ColumnPrimaryKey")] = {
        [](QObject* o, std::vector<Variant>&) { return control(o).LV0ColumnPrimaryKey(); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setLV0ColumnPrimaryKey(v); })};
    // The value is the enumeration number and not a pixel size: 2 means ZEVRA48x48. No range check
    // happens here.
    p[QStringLiteral("ToolbarIconSize")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant::longValue(control(o).ToolbarIconSize()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setToolbarIconSize(v.toLong()); })};
    p[QStringLiteral("ToolbarCaptions")] = {
        [](QObject* o, std::vector<Variant>&) { return Variant::boolean(control(o).ToolbarCaptions()); },
        put([](ctlZEVRAToolbarA& c, const Variant& v) { c.setToolbarCaptions(booleanOf(v)); })};
    return p;
}

// Runs a method with two Integers by reference and writes them back.
template <class F>
Variant withKeys(QObject* o, std::vector<Variant>& args, F&& f)
{
    // Both arguments are read before f runs, so a missing or unconvertible one throws before the
    // method is called. f works on these locals, and the vector is touched only after it returns;
    // if f throws, the caller's values stay as they were. Afterwards both slots hold Integers,
    // even where a Long came in.
    std::int16_t keyCode = arg(args, 0).toInteger();
    std::int16_t shift = arg(args, 1).toInteger();
    Variant result = f(control(o), keyCode, shift);
    args[0] = Variant::integer(keyCode);
    args[1] = Variant::integer(shift);
    return result;
}

// Keys must match the method names in build(), as with propertyCalls(). Each callable returns the
// method's result, or an empty Variant when there is none.
QHash<QString, Call> methodCalls()
{
    QHash<QString, Call> m;
    // For methods without parameters or result. The member pointer is captured by value, and the
    // argument vector is ignored.
    auto plain = [](void (ctlZEVRAToolbarA::*method)()) {
        return Call([method](QObject* o, std::vector<Variant>&) {
            (control(o).*method)();
            return Variant();
        });
    };
    m[QStringLiteral("UserControl_KeyDown")] = [](QObject* o, std::vector<Variant>& args) {
        return withKeys(o, args, [](ctlZEVRAToolbarA& c, std::int16_t& k, std::int16_t& s) {
            c.UserControl_KeyDown(k, s);
            return Variant();
        });
    };
    m[QStringLiteral("SendFormKeys")] = [](QObject* o, std::vector<Variant>& args) {
        return withKeys(o, args, [](ctlZEVRAToolbarA& c, std::int16_t& k, std::int16_t& s) {
            return c.SendFormKeys(k, s);
        });
    };
    m[QStringLiteral("SetStatusBar")] = plain(&ctlZEVRAToolbarA::SetStatusBar);
    m[QStringLiteral("ShowPopupMenu")] = plain(&ctlZEVRAToolbarA::ShowPopupMenu);
    m[QStringLiteral("SetControls_New")] = plain(&ctlZEVRAToolbarA::SetControls_New);
    m[QStringLiteral("SetControls_Cancel")] = plain(&ctlZEVRAToolbarA::SetControls_Cancel);
    m[QStringLiteral("DBRSSelectAll")] = [](QObject* o, std::vector<Variant>&) { return control(o).DBRSSelectAll(); };
    m[QStringLiteral("DBRSRequery")] = [](QObject* o, std::vector<Variant>&) { return control(o).DBRSRequery(); };
    m[QStringLiteral("FindPrimaryKey")] = [](QObject* o, std::vector<Variant>& args) {
        // Keeps the text as first converted for the comparison below. A Long 42 arrives as "42";
        // if the control leaves that text alone, the caller's slot is not replaced by a string.
        const QString given = arg(args, 0).toText();
        QString sValue = given;
        std::shared_ptr<ado::Recordset> rs = control(o).FindPrimaryKey(sValue);
        // Written back only when changed: the caller's Long stays a Long.
        if (sValue != given)
            args[0] = Variant(sValue);
        // A null recordset becomes a null object, so the caller can test for no result.
        return AdoHandle::shared(std::move(rs));
    };
    m[QStringLiteral("DBRecordsetSQL")] = [](QObject* o, std::vector<Variant>& args) {
        std::int32_t iSql = arg(args, 0).toLong();
        // Local copies stand in for the optional arguments, so the control has something to refer
        // to even when the caller passed fewer than five.
        Variant vCol1 = optionalArg(args, 1);
        Variant vCol2 = optionalArg(args, 2);
        Variant vWhere = optionalArg(args, 3);
        const Variant given = optionalArg(args, 4);
        QString sSql = given.isMissing() ? QString() : given.toText();
        std::shared_ptr<ado::Recordset> rs = control(o).DBRecordsetSQL(iSql, vCol1, vCol2, vWhere, sSql);
        args[0] = Variant::longValue(iSql);
        // An omitted sSql goes back as Missing and not as the string the control worked on, so a
        // slot that was passed as Missing remains so.
        const Variant back[] = {vCol1, vCol2, vWhere, given.isMissing() ? given : Variant(sSql)};
        // Bounded by what the caller passed. With three arguments, i takes 1 and 2, so vCol1 and
        // vCol2 are written back and the other two are dropped. The offset of one is there because
        // args[0] holds iSql.
        for (std::size_t i = 1; i < args.size() && i <= 4; ++i)
            args[i] = back[i - 1];
        return AdoHandle::shared(std::move(rs));
    };
    m[QStringLiteral("test")] = plain(&ctlZEVRAToolbarA::test);
    return m;
}

platform::dispatch::Kind dispatchKind(MemberKind kind)
{
    // Leaving out a default label lets compilers warn when a new MemberKind is not handled here.
    switch (kind) {
    case MemberKind::PropertyGet:
        return platform::dispatch::Kind::PropertyGet;
    case MemberKind::PropertyLet:
        return platform::dispatch::Kind::PropertyPut;
    case MemberKind::PropertySet:
        return platform::dispatch::Kind::PropertyPutRef;
    case MemberKind::Method:
        break;
    }
    return platform::dispatch::Kind::Method;
}

// The library registers its class with the component run time as it is loaded.
const bool registeredAtLoad = [] {
    // Objects at namespace scope in one file are initialised in the order they are defined, so
    // this must stay below keyCode, shiftMask, cancelFlag and returnRecordset, which build()
    // copies. platform::dispatch has to accept registrations this early, possibly before main()
    // starts.
    registerDispatch();
    return true;
}();

} // namespace

const Library& korvaneLibrary()
{
    // Built on the first call, so it is ready even when that call comes from static
    // initialisation. The reference stays valid until the program's statics are destroyed.
    static const Library library = build();
    return library;
}

QString describe()
{
    const Library& lib = korvaneLibrary();
    QString out;
    out += QStringLiteral("// Generated from the KORVANE type library table.\n\n");
    // Each chained arg() fills the lowest-numbered marker still left, so the calls must keep the
    // order of the markers. The control line brings its own line break, so no blank line remains
    // when it is left out. The lcid is printed in base 16 and reads 0x409.
    out += QStringLiteral("[\n  uuid(%1),\n  version(%2.%3),\n  lcid(0x%4),\n%5  helpstring(%6)\n]\n")
               .arg(QString::fromUtf8(lib.uuid))
               .arg(lib.majorVersion)
               .arg(lib.minorVersion)
               .arg(lib.lcid, 0, 16)
               .arg(lib.control ? QStringLiteral("  control,\n") : QString(), quoted(lib.description));
    out += QStringLiteral("library %1\n{\n").arg(QString::fromUtf8(lib.name));

    for (const Enumeration& en : lib.enumerations) {
        out += QStringLiteral("    typedef [uuid(%1)]\n    enum {\n").arg(QString::fromUtf8(en.uuid));
        for (std::size_t i = 0; i < en.values.size(); ++i) {
            const EnumValue& v = en.values[i];
            // Every value but the last is followed by a comma: with five values, those at index 0
            // to 3 get one. The first arg() fills two markers together, the next two calls one
            // each.
            out += QStringLiteral("        [helpstring(%1)] %2 = %3%4\n")
                       .arg(quoted(v.helpText), QString::fromUtf8(v.name))
                       .arg(v.value)
                       .arg(i + 1 < en.values.size() ? QStringLiteral(",") : QString());
        }
        out += QStringLiteral("    } %1;\n\n").arg(QString::fromUtf8(en.name));
    }

    out += QStringLiteral("    [\n      odl,\n      uuid(%1),\n      hidden,\n      dual,\n      nonextensible,\n"
                          "      oleautomation\n    ]\n    interface %2 : IDispatch {\n")
               .arg(QString::fromUtf8(lib.interfaceUuid), QString::fromUtf8(lib.interfaceName));
    for (const Member& member : lib.members)
        out += memberText(member);
    out += QStringLiteral("    };\n\n");

    out += QStringLiteral("    [\n      uuid(%1),\n      hidden,\n      nonextensible\n    ]\n"
                          "    dispinterface %2 {\n        properties:\n        methods:\n")
               .arg(QString::fromUtf8(lib.eventInterfaceUuid), QString::fromUtf8(lib.eventInterfaceName));
    for (const Event& event : lib.events) {
        QStringList params;
        for (const Param& p : event.params)
            params << paramText(p);
        // Events are printed as void functions with a null kind, unlike the interface members,
        // which return HRESULT.
        out += QStringLiteral("            %1\n            void %2(%3);\n")
                   .arg(attributesText(event.dispid, nullptr, event.helpText), QString::fromUtf8(event.name),
                        params.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("    };\n\n");

    out += QStringLiteral("    [\n      uuid(%1),\n      control\n    ]\n    coclass %2 {\n"
                          "        [default] interface %3;\n        [default, source] dispinterface %4;\n    };\n")
               .arg(QString::fromUtf8(lib.classUuid), QString::fromUtf8(lib.className),
                    QString::fromUtf8(lib.interfaceName), QString::fromUtf8(lib.eventInterfaceName));
    out += QStringLiteral("};\n");
    return out;
}

void registerDispatch()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a nested call returns at once. It also means that a
    // registration cut short by an exception is not tried again.
    done = true;

    // Both maps are needed only during this call; the callables taken from them are copied into
    // the entries.
    const QHash<QString, Accessors> properties = propertyCalls();
    const QHash<QString, Call> methods = methodCalls();
    std::vector<platform::dispatch::Entry> entries;
    // Walking the library's members keeps the dispids in one place. The 13 properties give two
    // entries each and the 11 methods one, 37 in all. A callable whose name is not in the table is
    // never registered.
    for (const Member& member : korvaneLibrary().members) {
        const QString name = QString::fromUtf8(member.name);
        Call call;
        switch (member.kind) {
        case MemberKind::PropertyGet:
            call = properties.value(name).get;
            break;
        case MemberKind::PropertyLet:
        case MemberKind::PropertySet:
            call = properties.value(name).put;
            break;
        case MemberKind::Method:
            call = methods.value(name);
            break;
        }
        // Catches a name in the table without a callable, for which value() returns an empty one.
        // It acts only in builds with Qt's assertions on.
        Q_ASSERT(call);
        entries.push_back({member.dispid, dispatchKind(member.kind), name, std::move(call)});
    }
    platform::dispatch::registerClass(&ctlZEVRAToolbarA::staticMetaObject, std::move(entries));
    // Lets the control be created by this name. A new control belongs to the parent widget given;
    // with a null parent, whoever asked for it has to delete it.
    platform::dispatch::registerCreatable(QStringLiteral("KORVANE.ctlZEVRAToolbarA"),
                                          [](QWidget* parent) -> QWidget* { return new ctlZEVRAToolbarA(parent); });
}

} // namespace korvane::typelib
