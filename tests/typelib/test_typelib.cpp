// The KORVANE table: held against the control's meta-object, driven by DISPID on a
// live control, and printed.
#include "tests/toolbar/toolbartesting.h"
#include "typelib/adohandle.h"
#include "typelib/korvanetypelib.h"

#include "controls/toolbar.h"
#include "platform/dispatch.h"
#include "platform/error.h"

#include <QMetaEnum>
#include <QPointer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using korvane::ctlZEVRAToolbarA;
using korvane::typelib::Event;
using korvane::typelib::korvaneLibrary;
using korvane::typelib::Member;
using korvane::typelib::MemberKind;
using korvane::typelib::Param;
using platform::Variant;
using platform::dispatch::Kind;

namespace {

// The C++ parameter type that stands for an automation parameter.
QByteArray cppType(const Param& p)
{
    // The table holds automation type names, while moc stores C++ spellings, so this maps one to
    // the other. A type with no mapping comes back with a leading question mark, which no C++ type
    // name can equal, so an unmapped type is reported as a difference instead of passing
    // unnoticed.
    const QByteArray type(p.type);
    QByteArray base;
    if (type == "short")
        base = "std::int16_t";
    else if (type == "BSTR")
        base = "QString";
    else if (type == "VARIANT")
        base = "platform::Variant";
    else if (type == "ZEVRARecordsetSQL")
        base = "std::int32_t";
    else if (type == "_Recordset*")
        base = "std::shared_ptr<ado::Recordset>";
    else if (type == "Button*")
        base = "platform::ToolbarButton*";
    else if (type == "ButtonMenu*")
        base = "platform::ToolbarButtonMenu*";
    else
        base = "?" + type;
    // An in/out automation parameter is a non-const reference in C++: a by-reference short becomes
    // std::int16_t&.
    return p.byRef ? base + "&" : base;
}

// Returns an empty string when the class has a public method of the wanted name, kind and
// parameter count whose parameter names and types agree with the table. Otherwise it returns the
// differences joined by semicolons. mismatches() uses it for both methods and signals.
QString methodProblems(const QMetaObject& meta, const char* name, const std::vector<Param>& params,
                       QMetaMethod::MethodType wantedType)
{
    // Counting from 0 takes in inherited methods as well, so a method declared in a base class can
    // satisfy the table.
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.name() != name || m.methodType() != wantedType || m.access() != QMetaMethod::Public)
            continue;
        // The count is part of the search, not a reported difference: an overload with another
        // number of parameters is passed over. This also skips the shorter variants that moc lists
        // for a method with default arguments.
        if (m.parameterCount() != int(params.size()))
            continue;
        QStringList problems;
        for (std::size_t p = 0; p < params.size(); ++p) {
            if (m.parameterNames().at(int(p)) != params[p].name)
                problems << QStringLiteral("%1: parameter %2 is named %3").arg(QLatin1String(name)).arg(p)
                                .arg(QString::fromLatin1(m.parameterNames().at(int(p))));
            // Types are compared as text, so the header must spell them as cppType() does.
            // Normalizing turns a const reference into the plain type, so const QString& agrees
            // with a by-value BSTR, whereas QString& agrees only with a by-reference one.
            if (m.parameterTypeName(int(p)) != QMetaObject::normalizedType(cppType(params[p])))
                problems << QStringLiteral("%1: parameter %2 is %3").arg(QLatin1String(name)).arg(p)
                                .arg(QString::fromLatin1(m.parameterTypeName(int(p))));
        }
        // The first candidate with the right count decides, whether or not it agrees; later
        // overloads with the same count are not tried.
        return problems.join(QStringLiteral("; "));
    }
    // Reached when no method fits, which includes one that has the right name but is not public or
    // is of the other method type.
    return QStringLiteral("%1 (%2 arguments) missing").arg(QLatin1String(name)).arg(params.size());
}

// Every difference between the table and a class's meta-object.
QStringList mismatches(const QMetaObject& meta)
{
    const auto& lib = korvaneLibrary();
    QStringList out;
    QStringList tableProperties;
    for (const Member& member : lib.members) {
        switch (member.kind) {
        case MemberKind::PropertyGet:
        case MemberKind::PropertyLet:
        case MemberKind::PropertySet: {
            // This lookup also finds inherited properties. The comparison of ownProperties with
            // tableProperties further down is what requires the class to declare them itself.
            const int index = meta.indexOfProperty(member.name);
            if (index < 0) {
                out << QStringLiteral("property %1 missing").arg(QLatin1String(member.name));
                // Leaves the switch, not the loop, so the remaining members are still checked. The
                // name is not added to tableProperties either, so a property absent from the class
                // is not also demanded by the list comparison.
                break;
            }
            const QMetaProperty property = meta.property(index);
            // A property has two entries in the table, a get and a let or set. Its name is
            // collected on the get alone, so that it appears once, as it does in the meta-object.
            if (member.kind == MemberKind::PropertyGet) {
                tableProperties << QLatin1String(member.name);
                if (!property.isReadable())
                    out << QStringLiteral("property %1 cannot be read").arg(QLatin1String(member.name));
            } else if (!property.isWritable()) {
                out << QStringLiteral("property %1 cannot be written").arg(QLatin1String(member.name));
            }
            break;
        }
        case MemberKind::Method: {
            // Methods are looked up from the table to the class; the class's own invokables are
            // not listed and compared the way its properties and signals are.
            const QString problem = methodProblems(meta, member.name, member.params, QMetaMethod::Method);
            if (!problem.isEmpty())
                out << QStringLiteral("method ") + problem;
            break;
        }
        }
    }

    // The class's own properties and signals are exactly those of the table, in its order.
    QStringList ownProperties;
    // Starting at the offset leaves out what the base classes declare.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        ownProperties << QLatin1String(meta.property(i).name());
    // List equality depends on order, so moving a Q_PROPERTY line is a difference even when the
    // set of names stays the same.
    if (ownProperties != tableProperties)
        out << QStringLiteral("properties are %1").arg(ownProperties.join(u','));

    QStringList ownSignals;
    // The meta-object keeps signals, slots and invokables in one list, hence the filter on the
    // method type.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            ownSignals << QString::fromLatin1(meta.method(i).name());
    }
    QStringList tableEvents;
    for (const Event& event : lib.events) {
        tableEvents << QLatin1String(event.name);
        const QString problem = methodProblems(meta, event.name, event.params, QMetaMethod::Signal);
        if (!problem.isEmpty())
            out << QStringLiteral("signal ") + problem;
    }
    // As with properties, both the names and their order must agree. The loop above has already
    // checked each signal's parameters.
    if (ownSignals != tableEvents)
        out << QStringLiteral("signals are %1").arg(ownSignals.join(u','));

    for (const auto& en : lib.enumerations) {
        const int index = meta.indexOfEnumerator(en.name);
        if (index < 0) {
            out << QStringLiteral("enumeration %1 missing").arg(QLatin1String(en.name));
            continue;
        }
        const QMetaEnum e = meta.enumerator(index);
        // An equal count together with a successful lookup of each table name below rules out
        // extra enumerators in the class.
        if (e.keyCount() != int(en.values.size()))
            out << QStringLiteral("enumeration %1 has %2 values").arg(QLatin1String(en.name)).arg(e.keyCount());
        for (const auto& v : en.values) {
            bool ok = false;
            // keyToValue() returns -1 for an unknown key, so the value alone could not tell a
            // missing enumerator from one whose value is -1; ok settles it.
            if (e.keyToValue(v.name, &ok) != v.value || !ok)
                out << QStringLiteral("enumerator %1 differs").arg(QLatin1String(v.name));
        }
    }
    return out;
}

TEST(TypeLibrary, MatchesTheControlsMetaObject)
{
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // differences through PrintTo() in toolbartesting.h.
    EXPECT_EQ(mismatches(ctlZEVRAToolbarA::staticMetaObject), QStringList());
}

// The check itself: a class whose signal is renamed, whose parameter is renamed or whose
// property is missing does not pass.
class Renamed : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
public:
    // Title and SetControls_New agree with the table on purpose, so the check has something
    // correct to accept among the wrong declarations.
    QString Title() const { return {}; }
    void setTitle(const QString&) {}
    Q_INVOKABLE void SetControls_New() {}
signals:
    // The table's event is OnToolbarButtonClick, so this name makes that event missing.
    void OnToolbarButtonClicked(platform::ToolbarButton* Button);
    // The types are the right ones and only the second name differs from the table's Shift, so the
    // name comparison is what must catch it.
    void KeyDown(std::int16_t& KeyCode, std::int16_t& ShiftMask);
};

TEST(TypeLibrary, TheMetaObjectCheckCatchesRenames)
{
    // This class lacks most of the table, so the list of problems is long. The test therefore
    // looks for chosen texts in it instead of comparing the whole list.
    const QStringList problems = mismatches(Renamed::staticMetaObject);
    const QString all = problems.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("signal OnToolbarButtonClick (1 arguments) missing"))) << all.toStdString();
    // Parameters are numbered from 0, so parameter 1 is the second one.
    EXPECT_TRUE(all.contains(QStringLiteral("KeyDown: parameter 1 is named ShiftMask"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("property BackColor missing"))) << all.toStdString();
    // The counterpart of the checks above: a method that agrees must not be reported.
    EXPECT_FALSE(all.contains(QStringLiteral("method SetControls_New"))) << all.toStdString();
}

TEST(TypeLibrary, DescribesTheLibraryAndOrdersTheFunctionTable)
{
    const auto& lib = korvaneLibrary();
    EXPECT_STREQ(lib.name, "KORVANE");
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 0);
    EXPECT_EQ(lib.lcid, 0x409u);
    EXPECT_TRUE(lib.control);
    EXPECT_STREQ(lib.interfaceName, "_ctlZEVRAToolbarA");
    EXPECT_STREQ(lib.eventInterfaceName, "__ctlZEVRAToolbarA");

    // Properties from 0x6803000c down to 0x68030000, get then put; then the methods.
    ASSERT_EQ(lib.members.size(), 26u + 11u);
    // Each property takes two neighbouring entries with one shared ID. For i = 0 these are entries
    // 0 and 1 with 0x6803000c; for i = 12 they are entries 24 and 25 with 0x68030000.
    for (std::size_t i = 0; i < 13; ++i) {
        const Member& get = lib.members[2 * i];
        const Member& put = lib.members[2 * i + 1];
        EXPECT_EQ(get.dispid, 0x6803000c - std::int32_t(i));
        EXPECT_EQ(get.kind, MemberKind::PropertyGet);
        // The second entry may be a let or a set, depending on whether the property takes a value
        // or an object reference, so only a get is ruled out.
        EXPECT_NE(put.kind, MemberKind::PropertyGet);
        EXPECT_STREQ(get.name, put.name);
        EXPECT_EQ(get.dispid, put.dispid);
        EXPECT_STREQ(get.helpText, put.helpText);
    }
    // The method IDs have gaps, so they are listed instead of computed. Their order here is the
    // order of the table, which starts its methods at entry 26, after the 13 property pairs.
    const std::int32_t methodIds[] = {0x60030018, 0x60030019, 0x6003001d, 0x6003001f, 0x60030021, 0x60030022,
                                      0x6003002d, 0x6003002e, 0x60030032, 0x60030033, 0x6003003c};
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(lib.members[26 + i].dispid, methodIds[i]);
        EXPECT_EQ(lib.members[26 + i].kind, MemberKind::Method);
    }
    // A fatal check, because the loop below indexes 33 entries. Event IDs run from 1, so entry 16
    // has ID 17.
    ASSERT_EQ(lib.events.size(), 33u);
    for (std::size_t i = 0; i < 33; ++i)
        EXPECT_EQ(lib.events[i].dispid, std::int32_t(i + 1));
    EXPECT_EQ(lib.enumerations.size(), 3u);
}

TEST(TypeLibrary, HelpTextsStandAsTheyAreWritten)
{
    const auto& lib = korvaneLibrary();
    // Takes the first entry of that name, which for a property is its get; the put carries the
    // same text, as the test above requires. The two placeholders keep a member without help text
    // apart from a name that is not in the table.
    auto helpOf = [&](const char* name) -> QString {
        for (const Member& m : lib.members) {
            if (QByteArray(m.name) == name)
                return m.helpText ? QString::fromUtf8(m.helpText) : QStringLiteral("<none>");
        }
        return QStringLiteral("<no member>");
    };
    // The texts are compared character by character, with their spelling and double spaces.
    // Tidying one in the table makes this test fail.
    EXPECT_EQ(helpOf("Title"), QStringLiteral("Set/Get Titla on query viewer print or export dialog"));
    EXPECT_EQ(helpOf("AssTableName"), QStringLiteral("Associate table name used in DbRecorset Object"));
    EXPECT_EQ(helpOf("UserControl_KeyDown"), QStringLiteral("Control Keydown  event"));
    EXPECT_EQ(helpOf("DBRecordsetSQL"), QStringLiteral("Perform predefined or custom SQL on Dbrecordset"));
    EXPECT_EQ(helpOf("ShowPopupMenu"), QStringLiteral("Show Popupmenu on Tab Control"));
    EXPECT_EQ(helpOf("test"), QStringLiteral("<none>"));
    int triggers = 0;
    for (const Event& e : lib.events) {
        if (e.helpText && QByteArray(e.helpText) == "Trigger On Toollbar Button or Menu Item Click")
            ++triggers;
    }
    // 31 events share this text; entry 2 has its own and entry 16 has none, which accounts for all
    // 33.
    EXPECT_EQ(triggers, 31);
    EXPECT_STREQ(lib.events[2].helpText, "Control Keydown Event");
    EXPECT_EQ(lib.events[16].helpText, nullptr);  // OnBeforeQueryFind
}

// --- the printed description ---

TEST(Description, PrintsEveryMemberWithItsIdAndHelpText)
{
    const QString text = korvane::typelib::describe();
    // Each string is searched for on its own, in no particular order. Where one spans a line
    // break, the line break and the indentation are part of the match. ID 0x00000011 is 17, entry
    // 16 of the events, and its brackets hold no helpstring because its help text is null.
    for (const char* line : {
             "library KORVANE", "version(1.0)", "lcid(0x409)", "interface _ctlZEVRAToolbarA : IDispatch",
             "dispinterface __ctlZEVRAToolbarA", "coclass ctlZEVRAToolbarA",
             "[id(0x6803000b), propputref, helpstring(\"Set/Get Parent form object on which control resides\")]",
             "[id(0x60030018), helpstring(\"Control Keydown  event\")]",
             "HRESULT UserControl_KeyDown([in, out] short* KeyCode, [in, out] short* Shift);",
             "[in, out, optional] BSTR* sSql, [out, retval] _Recordset** retval",
             "[id(0x00000011)]\n            void OnBeforeQueryFind([in, out] short* Cancel);",
             "void OnAfterCancel();", "[helpstring(\"ZEVRA16x16\")] ZEVRA16x16 = 0,", "} ZEVRADatabaseTypes;",
             "HRESULT test();"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    }
    // Function-table order: get before put, properties before methods.
    const auto at = [&](const char* s) { return text.indexOf(QString::fromUtf8(s)); };
    // The opening of the parameter list tells the two forms of a property apart: [out belongs to
    // the get and [in] to the put.
    EXPECT_LT(at("HRESULT BackColor([out"), at("HRESULT BackColor([in]"));
    EXPECT_LT(at("HRESULT BackColor([in]"), at("HRESULT ParentForm([out"));
    EXPECT_LT(at("HRESULT ToolbarCaptions([in]"), at("HRESULT UserControl_KeyDown("));
}

TEST(Description, TheToolPrintsTheSameText)
{
    // KORVANE_TYPELIB_TOOL must be defined as a string literal, since QStringLiteral accepts
    // nothing else.
    QProcess tool;
    tool.start(QStringLiteral(KORVANE_TYPELIB_TOOL), {});
    // False if the tool cannot be started or runs longer than a minute; the exit code and output
    // mean nothing then, so the test stops here.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0);
    // The whole of standard output must equal the text, so the tool may not print even an extra
    // newline around it.
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), korvane::typelib::describe());
}

// --- dispatch by DISPID on a live control ---

class DispatchTest : public ::testing::Test {
protected:
    // The connection is made once the host and its control exist, so notified holds only changes
    // made after that, in the order they were signalled.
    DispatchTest()
    {
        // Runs for each test of this fixture and again in the Registration test, so it must
        // tolerate repeated calls in one process.
        korvane::typelib::registerDispatch();
        QObject::connect(&control(), &ctlZEVRAToolbarA::PropertyChanged,
                         [this](const QString& name) { notified << name; });
    }

    ctlZEVRAToolbarA& control() { return *host.toolbar(); }

    Variant get(std::int32_t dispid)
    {
        std::vector<Variant> none;
        return platform::dispatch::invoke(&control(), dispid, Kind::PropertyGet, none);
    }
    // Object properties need Kind::PropertyPutRef passed explicitly; the default suits plain
    // values.
    void put(std::int32_t dispid, const Variant& value, Kind kind = Kind::PropertyPut)
    {
        std::vector<Variant> args{value};
        platform::dispatch::invoke(&control(), dispid, kind, args);
    }
    // The arguments are taken by reference so that a test can see what the method wrote back into
    // them.
    Variant call(std::int32_t dispid, std::vector<Variant>& args)
    {
        return platform::dispatch::invoke(&control(), dispid, Kind::Method, args);
    }

    // Declared before host, so it is constructed first and destroyed after it.
    ScriptedDesktop desktop;
    TestHostForm host;
    QStringList notified;
};

TEST_F(DispatchTest, PropertiesGoThroughTheirSetters)
{
    put(0x68030008, Variant(QStringLiteral("Stock")));
    EXPECT_EQ(control().Title(), QStringLiteral("Stock"));
    EXPECT_EQ(get(0x68030008).toText(), QStringLiteral("Stock"));

    // 0x8000000F does not fit a positive 32-bit Long, so it travels as the negative number with
    // the same bits, -2147483633, and the setter must see the unsigned value again.
    put(0x6803000c, Variant::longValue(std::int32_t(0x8000000F)));
    EXPECT_EQ(control().BackColor(), 0x8000000Fu);
    EXPECT_EQ(get(0x6803000c).toLong(), std::int32_t(0x8000000F));

    put(0x68030000, Variant::boolean(platform::True));
    EXPECT_EQ(control().ToolbarCaptions(), platform::True);
    EXPECT_EQ(get(0x68030000).type(), Variant::Type::Boolean);

    // The number goes in as 42 and is read back as the text "42": this property holds its value as
    // text.
    put(0x68030003, Variant(42));
    EXPECT_EQ(get(0x68030003), Variant(QStringLiteral("42")));

    // This one put signals two changes: the recolouring sets BackColor first, and ParentForm
    // follows. So five puts leave six names in notified.
    put(0x6803000b, Variant(static_cast<QObject*>(&host)), Kind::PropertyPutRef);
    EXPECT_EQ(control().ParentForm(), &host);
    EXPECT_EQ(get(0x6803000b).toObject(), &host);

    // Wiring the window recolours its toolbar instance, which is this control.
    EXPECT_EQ(notified, (QStringList{QStringLiteral("Title"), QStringLiteral("BackColor"),
                                     QStringLiteral("ToolbarCaptions"), QStringLiteral("TE0ColumnPrimaryKey"),
                                     QStringLiteral("BackColor"), QStringLiteral("ParentForm")}));
}

TEST_F(DispatchTest, RecordsetsTravelInHandles)
{
    // A recordset is not a QObject, so it cannot be put in a Variant as an object directly;
    // AdoHandle is the QObject that carries it.
    auto rs = ado::Recordset::create();
    auto* handle = korvane::typelib::AdoHandle::make(rs, &host);
    put(0x68030006, Variant(static_cast<QObject*>(handle)), Kind::PropertyPutRef);
    EXPECT_EQ(control().DBRecordset(), rs);
    const Variant held = get(0x68030006);
    auto* back = qobject_cast<korvane::typelib::AdoHandle*>(held.toObject());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->recordset(), rs);
    EXPECT_EQ(get(0x68030006).toObject(), back);  // the same handle while the caller holds it

    // A null object clears the property, and reading it then gives a null object, not a handle
    // around nothing.
    put(0x68030006, Variant(static_cast<QObject*>(nullptr)), Kind::PropertyPutRef);
    EXPECT_EQ(control().DBRecordset(), nullptr);
    EXPECT_EQ(get(0x68030006).toObject(), nullptr);

    // An object that is not an AdoHandle is refused with error 13.
    QObject stranger;
    EXPECT_EQ(errorNumber([&] { put(0x68030006, Variant(&stranger), Kind::PropertyPutRef); }), 13);
    // Being an AdoHandle is not enough: one made for a connection is refused as well, even though
    // its pointer is null.
    auto* connectionHandle = korvane::typelib::AdoHandle::make(std::shared_ptr<ado::Connection>(), &host);
    EXPECT_EQ(errorNumber([&] { put(0x68030006, Variant(static_cast<QObject*>(connectionHandle)), Kind::PropertyPutRef); }),
              13);
}

// A recordset handed out by DISPID belongs to its caller: its handle lives while the
// caller holds the result and goes with it; the control keeps none of them.
TEST_F(DispatchTest, ReturnedRecordsetsLiveAsLongAsTheCallerHoldsThem)
{
    SqliteFixture db(QStringLiteral("CREATE TABLE T(id INTEGER, name TEXT); INSERT INTO T VALUES(42, 'answer');"));
    // FindPrimaryKey works from these three settings: the connection, the table name and the key
    // column. With them, the value 42 finds the row whose name is "answer".
    control().setDBConnection(db.connection());
    control().setAssTableName(QStringLiteral("T"));
    control().setTE0ColumnPrimaryKey(Variant("id"));
    const auto handlesOnTheControl = [&] {
        return control().findChildren<korvane::typelib::AdoHandle*>().size();
    };
    // The count is compared with this starting value, so the test does not depend on how many
    // handles the control had to begin with.
    const qsizetype before = handlesOnTheControl();

    // Weak references, because a strong one would itself keep the recordset alive and defeat the
    // check.
    std::weak_ptr<ado::Recordset> first;
    QPointer<QObject> firstHandle;
    // args and result are local to the loop body, so each result is released before the next call.
    // The first one is watched directly; the count after the loop covers the others.
    for (int i = 0; i < 10000; ++i) {
        std::vector<Variant> args{Variant(42)};
        const Variant result = call(0x60030032, args);  // FindPrimaryKey
        auto* handle = qobject_cast<korvane::typelib::AdoHandle*>(result.toObject());
        ASSERT_NE(handle, nullptr);
        if (i == 0) {
            first = handle->recordset();
            firstHandle = handle;
            EXPECT_EQ(handle->recordset()->fields()[1].Value(), Variant("answer"));
            // sValue is not changed: the caller's Long comes back a Long.
            EXPECT_EQ(args[0], Variant(42));
        }
    }
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstHandle.isNull());
    EXPECT_EQ(handlesOnTheControl(), before);

    // Held, it stays; a copy keeps it too; released, it goes.
    std::vector<Variant> args{Variant("42")};
    Variant held = call(0x60030032, args);
    // A second owner of the recordset, separate from the handle. It shows further down that
    // releasing the handle does not end a recordset someone else still holds.
    const std::shared_ptr<ado::Recordset> rs = qobject_cast<korvane::typelib::AdoHandle*>(held.toObject())->recordset();
    std::weak_ptr<ado::Recordset> watch = rs;
    QPointer<QObject> handle = held.toObject();
    Variant copy = held;
    // Both variants refer to one handle, so clearing the first must leave it alive for the second.
    held = Variant();
    EXPECT_FALSE(handle.isNull());
    EXPECT_EQ(copy.toObject(), handle.data());
    // The last holder goes here, and the next line expects the handle to be gone without a turn of
    // the event loop, so a deferred deletion would not pass.
    copy = Variant();
    EXPECT_TRUE(handle.isNull());
    EXPECT_FALSE(watch.expired()) << "the recordset itself is still held here";
    EXPECT_EQ(args[0], Variant("42"));
}

TEST_F(DispatchTest, MethodsRunAndWriteBackTheirReferences)
{
    std::vector<Variant> none;
    call(0x60030021, none);  // SetControls_New
    EXPECT_EQ(host.toolbar()->findChild<platform::Toolbar*>(QStringLiteral("Toolbar1"))->Buttons(2)->Enabled(),
              platform::True);

    // The handler writes through its references. The new values reach the caller only if the
    // signal is delivered directly and the dispatch layer passes on references instead of copies.
    QObject::connect(&control(), &ctlZEVRAToolbarA::KeyDown, [](std::int16_t& KeyCode, std::int16_t& Shift) {
        KeyCode = 84;
        Shift = 2;
    });
    // The pair goes in as 78 and 0 and must come back as 84 and 2, the values set by the handler.
    std::vector<Variant> keys{Variant::integer(78), Variant::integer(0)};
    const Variant result = call(0x60030019, keys);  // SendFormKeys
    // A method without a return value yields an empty Variant.
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(keys[0].toInteger(), 84);
    EXPECT_EQ(keys[1].toInteger(), 2);

    call(0x6003003c, none);  // test
    // Exactly one box also shows that the earlier calls in this test raised none.
    ASSERT_EQ(desktop.boxes().size(), 1u);
}

TEST_F(DispatchTest, UnknownMembersWrongKindsAndMissingArgumentsFail)
{
    std::vector<Variant> none;
    // Error 438 covers both an ID that is not in the table and, below, a known ID used with a kind
    // it does not have.
    EXPECT_EQ(errorNumber([&] { call(0x12345, none); }), 438);
    // Title has a let, not a set.
    EXPECT_EQ(errorNumber([&] { put(0x68030008, Variant(QStringLiteral("x")), Kind::PropertyPutRef); }), 438);
    // Calls invoke() directly because put() always supplies a value. Too few arguments give error
    // 450, for a property put as for a method.
    EXPECT_EQ(errorNumber([&] { platform::dispatch::invoke(&control(), 0x68030008, Kind::PropertyPut, none); }), 450);
    EXPECT_EQ(errorNumber([&] { call(0x60030018, none); }), 450);
    // A get is reached as a method call too.
    EXPECT_EQ(call(0x68030001, none).toLong(), 0);
}

TEST(Registration, TheControlIsCreatableByItsProgrammaticName)
{
    korvane::typelib::registerDispatch();
    QWidget parent;
    // The control becomes a child of parent, which deletes it at the end of the test, so it must
    // not be deleted here.
    QWidget* made = platform::dispatch::createControl(QStringLiteral("KORVANE.ctlZEVRAToolbarA"), &parent);
    EXPECT_NE(qobject_cast<ctlZEVRAToolbarA*>(made), nullptr);
    EXPECT_EQ(made->parent(), &parent);
}

} // namespace

#include "test_typelib.moc"
