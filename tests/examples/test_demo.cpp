// The demo host window: its sample database, GetRecord, and the host's answers to the
// toolbar's events.
#include "demowindowtest.h"

#include "platform/propertybag.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// The helpers read the window as a user sees it: field texts through box() and the state of the
// Save button, which these tests take as the sign of an open entry. What reached the file is
// checked apart from that, through rows() and its own connection.
class DemoTest : public DemoWindowTest {
protected:
    // The texts come in this fixed order, number, name, price, quantity and date, so a list
    // compared with it has to name its values in the same order.
    QStringList shown()
    {
        QStringList out;
        for (const char* f : {"ItemID", "Name", "Price", "Qty", "Added"})
            out << box(f).Text();
        return out;
    }
    bool saveEnabled() { return toolbarOf(toolbar()).Buttons(QStringLiteral("save"))->Enabled() == platform::True; }
};

TEST_F(DemoTest, TheFirstRunMakesTheSampleAndShowsItsFirstItem)
{
    // The base fixture points XDG_DATA_HOME at its temporary folder before the sample is made, so
    // a path elsewhere would mean that variable was not followed.
    EXPECT_TRUE(databasePath.startsWith(dir.path()));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Items")), QStringList{QStringLiteral("36")});
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1"), QStringLiteral("Ball bearing 608ZZ"), QStringLiteral("19.46"),
                                    QStringLiteral("154"), QStringLiteral("2023-01-24")}));
    EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item 1 of 36"));
    EXPECT_EQ(toolbar().StatusBar(), platform::True) << "the first run shows the status strip";

    // A later run keeps the user's data.
    auto connection = ado::Connection::create();
    connection->Open(QStringLiteral("Data Source=") + databasePath);
    // Cutting the table to 10 rows marks the file: a second call that made the sample again would
    // bring the count back to 36.
    connection->Execute(QStringLiteral("DELETE FROM Items WHERE ItemID > 10"));
    EXPECT_EQ(ensureSampleDatabase(), databasePath);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Items")), QStringList{QStringLiteral("10")});
}

TEST_F(DemoTest, TheFirstRunLeavesOnlyTheCompleteSampleInTheFolder)
{
    const QDir folder = QFileInfo(databasePath).dir();
    // The whole list is compared, so a second file of any name beside sample.db fails the test.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("sample.db")})
        << "made under another name and renamed: no temporary file stays";
}

// One unusable file put in the sample's place. It is made in one of two ways, by writing the bytes
// raw or by running them as SQL on a new database.
struct BrokenSample {
    const char* name;
    QByteArray bytes;  // the file's content, or SQL when `sql` is set
    bool sql;
};

class BrokenSamples : public DemoTest, public ::testing::WithParamInterface<BrokenSample> {};

TEST_P(BrokenSamples, AreReportedWithTheCommandThatStartsAfresh)
{
    // The window goes first, so that it no longer uses the file that is removed and replaced
    // below.
    window.reset();
    ASSERT_TRUE(QFile::remove(databasePath));
    if (GetParam().sql) {
        auto connection = ado::Connection::create();
        // The file has just been removed, so the connection is asked to create it. The path is
        // quoted, as it is a value inside a connection string.
        connection->Open(QStringLiteral("Data Source=%1;Mode=Create").arg(ado::Connection::quoted(databasePath)));
        connection->Execute(QString::fromUtf8(GetParam().bytes));
    } else {
        QFile file(databasePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, so the bytes are on disk before the sample
        // is looked at. With no bytes this still leaves a file of length zero, which differs from
        // a missing one: a missing file is simply made afresh.
        file.write(GetParam().bytes);
    }

    // The call has to fail instead of replacing the file, which might hold somebody's data. The
    // result is asserted before its description is read.
    const std::optional<platform::Error> error = errorOf([] { ensureSampleDatabase(); });
    ASSERT_TRUE(error.has_value());
    const QString command = QStringLiteral("rm -- '%1'").arg(databasePath);
    EXPECT_TRUE(error->description().contains(QStringLiteral("is not a sample Items database")))
        << error->description().toStdString();
    // The command has to be the very end of the message, with the path in single quotes so that a
    // shell takes a path with spaces as one word.
    EXPECT_TRUE(error->description().endsWith(command)) << error->description().toStdString();

    // What the report says to do gives a fresh sample at the next start.
    ASSERT_TRUE(QFile::remove(databasePath));
    EXPECT_EQ(ensureSampleDatabase(), databasePath);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Items")), QStringList{QStringLiteral("36")});
}

// The cases go from no content, through bytes that are no database and a database without Items,
// to an Items table that lacks only the Qty column. The last one shows that the columns are
// checked and not just the table's name.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSamples,
    ::testing::Values(BrokenSample{"Empty", QByteArray(), false},
                      BrokenSample{"NoDatabase", QByteArray("these are not the bytes of a database\n"), false},
                      BrokenSample{"NoItemsTable", QByteArray("CREATE TABLE Other (A INTEGER)"), true},
                      BrokenSample{"ItemsWithoutQty",
                                   QByteArray("CREATE TABLE Items (ItemID INTEGER PRIMARY KEY, Name TEXT, Price REAL, "
                                              "Added DATE)"),
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoTest, TheToolbarsMovesShowEachRecord)
{
    clickButton(toolbar(), QStringLiteral("next"));
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("2"));
    clickButton(toolbar(), QStringLiteral("last"));
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("36"));
    clickButton(toolbar(), QStringLiteral("next"));  // past the end: back on the last
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("36"));
    // One beep in total, so the two moves before it, which had a record to go to, were silent.
    EXPECT_EQ(desktop.beeps(), 1);
    clickButton(toolbar(), QStringLiteral("first"));
    EXPECT_EQ(box("Name").Text(), QStringLiteral("Ball bearing 608ZZ"));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(DemoTest, NewThenSaveInsertsTheRowWithItsTextAsTyped)
{
    clickButton(toolbar(), QStringLiteral("new"));
    // The number stays empty until the row is saved, while the date is already filled with today's
    // in ISO form.
    EXPECT_EQ(shown(), (QStringList{QString(), QString(), QString(), QString(), QDate::currentDate().toString(Qt::ISODate)}));
    EXPECT_TRUE(saveEnabled());
    // The apostrophes, the semicolon and the statement would end a text literal early if the name
    // were pasted into the SQL. The row read back below has to hold them unchanged.
    box("Name").setText(QStringLiteral("Chisel 'wide'; DROP TABLE Items"));
    box("Price").setText(QStringLiteral("12.5"));
    box("Qty").setText(QStringLiteral("3"));
    box("Added").setText(QStringLiteral("2024-06-01"));
    clickButton(toolbar(), QStringLiteral("save"));

    EXPECT_TRUE(desktop.boxes().empty());
    // The sample ends at item 36, so the new row gets number 37.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Price, Qty FROM Items WHERE ItemID = 37")),
              QStringList{QStringLiteral("Chisel 'wide'; DROP TABLE Items|12.5|3")});
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("37"));
    EXPECT_TRUE(box("Name").isReadOnly());
}

TEST_F(DemoTest, AnEntryThatIsNoNumberIsNotSavedAndTheEditGoesOn)
{
    clickButton(toolbar(), QStringLiteral("new"));
    box("Name").setText(QStringLiteral("Chisel"));
    // Only the price is wrong here, so it alone has to stop the save.
    box("Price").setText(QStringLiteral("cheap"));
    box("Qty").setText(QStringLiteral("1"));
    clickButton(toolbar(), QStringLiteral("save"));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("Not saved"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Items")), QStringList{QStringLiteral("36")});
    EXPECT_TRUE(saveEnabled());
    EXPECT_FALSE(box("Name").isReadOnly());
}

TEST_F(DemoTest, EditThenSaveUpdatesAndCancelRestores)
{
    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
    box("Qty").setText(QStringLiteral("999"));
    clickButton(toolbar(), QStringLiteral("save"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Qty FROM Items WHERE ItemID = 1")), QStringList{QStringLiteral("999")});
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("1"));

    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
    box("Qty").setText(QStringLiteral("5"));
    clickButton(toolbar(), QStringLiteral("cancel"));
    // Cancel goes back to 999, the value the first save wrote, not to the 154 the sample began
    // with.
    EXPECT_EQ(box("Qty").Text(), QStringLiteral("999"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Qty FROM Items WHERE ItemID = 1")), QStringList{QStringLiteral("999")});
}

TEST_F(DemoTest, RefreshShowsWhatOthersChanged)
{
    clickButton(toolbar(), QStringLiteral("next"));
    auto connection = ado::Connection::create();
    // The change is made through a second connection, so the window's own recordset learns of it
    // only by the refresh.
    connection->Open(QStringLiteral("Data Source=") + databasePath);
    connection->Execute(QStringLiteral("UPDATE Items SET Name = 'Hex bolt M6x35' WHERE ItemID = 2"));
    // A click on the action button itself, without choosing from its menu, refreshes. The window
    // has to stay on item 2 and not fall back to the first.
    clickButton(toolbar(), QStringLiteral("action"));
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("2"));
    EXPECT_EQ(box("Name").Text(), QStringLiteral("Hex bolt M6x35"));
}

TEST_F(DemoTest, TheToolbarsDesignIsSavedOnCloseAndLoadedNextTime)
{
    toolbar().setToolbarIconSize(korvane::ctlZEVRAToolbarA::ZEVRA48x48);
    toolbar().setToolbarCaptions(platform::True);
    toolbar().setBackColor(0);
    toolbar().setStatusBar(platform::False);
    // Closing the window writes the design, so the design file is read only after this.
    window->Unload();
    // Black is the default of the saved colour and is left out.
    const platform::MemoryPropertyBag saved =
        platform::DesignStore(designFilePath()).load(QStringLiteral("ctlZEVRAToolbarA1"));
    EXPECT_FALSE(saved.contains(QStringLiteral("BackColor")));
    EXPECT_TRUE(saved.contains(QStringLiteral("StatusBar")));
    // The new window is a different object, so the values below can only have come from the design
    // file.
    open();
    EXPECT_EQ(toolbar().ToolbarIconSize(), 2);
    EXPECT_EQ(toolbar().ToolbarCaptions(), platform::True);
    EXPECT_EQ(toolbar().StatusBar(), platform::False) << "a saved design is kept, also without the strip";
}

} // namespace

TEST(DemoDataFolder, AFolderWithASemicolonIsTheOneUsed)
{
    QTemporaryDir dir;
    // In a connection string a semicolon ends a value, so an unquoted path would be cut off after
    // "data". The last check looks for something of that name.
    const QString home = dir.filePath(QStringLiteral("data;x"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.toUtf8());
    {
        // This block ends the window, the connection and the scripted desktop before the folder is
        // checked and the variable put back.
        ScriptedDesktop desktop;
        const QString path = ensureSampleDatabase();
        EXPECT_TRUE(path.startsWith(home + u'/')) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));

        // The window is given the plain path, so the quoting has to happen inside it. The save
        // below then shows that it writes to the right file.
        ItemsWindow window(path, designFilePath());
        window.Load();
        chooseButtonMenu(*window.toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
        auto* qty = window.findChild<platform::TextBox*>(QStringLiteral("txtQty"));
        ASSERT_NE(qty, nullptr);
        qty->setText(QStringLiteral("4321"));
        clickButton(*window.toolbar(), QStringLiteral("save"));
        EXPECT_TRUE(desktop.boxes().empty());

        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Data Source=") + ado::Connection::quoted(path));
        auto rs = ado::Recordset::create();
        rs->Open(QStringLiteral("SELECT Qty FROM Items WHERE ItemID = 1"), connection, ado::adOpenKeyset);
        EXPECT_EQ(rs->fields()[0].Value().toText(), QStringLiteral("4321"));
    }
    // Where an unquoted path would have stopped, nothing was made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
    // qgetenv gives an empty array for an unset variable and for an empty one alike, and in both
    // cases the variable ends up unset.
    if (oldHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldHome);
}
