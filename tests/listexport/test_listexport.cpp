/*
 * Checks that a table model comes out as CSV, HTML and PDF with its content intact, and that the
 * control and the dialog in front of the exporter work on the right list. makeModel builds the
 * tables, and readCsv reads CSV back without help from the exporter, so a mistake in the writer is
 * not mirrored in the reader. The control is driven both by direct calls and by number through
 * dispatch. Where a message box or a modal dialog is expected, a ScriptedDesktop is created first
 * to record or script it.
 */
#include "listexport/ctlquillet.h"
#include "listexport/exportdialog.h"
#include "listexport/listexporter.h"

#include "tests/support/scripteddesktop.h"

#include "controls/listview.h"
#include "platform/dispatch.h"
#include "platform/error.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using tesmarin::ListExporter;

namespace {

// A strict RFC 4180 reader: records end in CRLF, quoted fields may hold anything.
std::vector<QStringList> readCsv(const QByteArray& bytes)
{
    std::vector<QStringList> records;
    QStringList record;
    QByteArray field;
    bool quoted = false;
    // Tells a quote that opens a field from a stray one inside it. It is set by the first
    // character or the opening quote and stays set after the closing quote, so another quote there
    // is reported.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one. In \"say \"\"hi\"\"\" the last
                // three quotes are read as a pair, giving one quote, and then the closing one.
                if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            record << QString::fromUtf8(field);
            field.clear();
            fieldStarted = false;
        } else if (c == '\r') {
            // A CR ends the record only together with its LF, which is skipped here so that it
            // does not start the next record.
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "a CR outside quotes without its LF";
            ++i;
            record << QString::fromUtf8(field);
            records.push_back(record);
            record.clear();
            field.clear();
            fieldStarted = false;
        } else {
            EXPECT_NE(c, '\n') << "a bare LF outside quotes at " << i;
            EXPECT_NE(c, '"') << "a quote inside an unquoted field at " << i;
            field += c;
            fieldStarted = true;
        }
    }
    // What is left over at the end shows a broken file. For a,b without its CRLF, record still
    // holds a and field holds b. Empty input leaves nothing over and gives no records.
    EXPECT_FALSE(quoted) << "an unterminated quoted field";
    EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "the last record has no CRLF";
    return records;
}

std::unique_ptr<QStandardItemModel> makeModel(const QStringList& headers, const std::vector<QStringList>& rows)
{
    // The size is set up front, so a table without rows still has its columns for the header
    // labels. The model takes ownership of the items set below.
    auto model = std::make_unique<QStandardItemModel>(int(rows.size()), int(headers.size()));
    model->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c)
            model->setItem(r, c, new QStandardItem(rows[std::size_t(r)][c]));
    return model;
}

} // namespace

// A comma, a quote, a CR or an LF puts the field in quotes; blanks at the ends and non-ASCII
// letters do not. A lone quote becomes four: two for itself, doubled, and two around it.
TEST(CsvField, QuotesOnlyWhatNeedsIt)
{
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {" blanks ", " blanks "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rlf", "\"cr\rlf\""},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListExporter::csvField(QString::fromUtf8(c.text)), QByteArray(c.field)) << c.text;
}

// A text that starts with =, @, +, -, a tab or a CR gets an apostrophe in front and quotes around
// it, because a spreadsheet could take it for a formula. A sign is let through only if the whole
// text is a number: -2.5e-3 stays as it is, while -2+3 and the phone number with its blanks become
// text. A leading LF is merely quoted.
TEST(CsvField, AFormulaIsWrittenAsTextAndANumberAsANumber)
{
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"=HYPERLINK(\"http://x.test\",\"go\")", "\"'=HYPERLINK(\"\"http://x.test\"\",\"\"go\"\")\""},
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"+1+1", "\"'+1+1\""},
        {"-2+3", "\"'-2+3\""},
        {"-", "\"'-\""},
        {"--", "\"'--\""},
        {"+44 20 7946 0000", "\"'+44 20 7946 0000\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        // Numbers as the list shows them stay numbers.
        {"-3.5", "-3.5"},
        {"+7", "+7"},
        {"-.5", "-.5"},
        {"-12.", "-12."},
        {"-1E+20", "-1E+20"},
        {"-2.5e-3", "-2.5e-3"},
        // Only the first character counts.
        {" =1", " =1"},
        {"a=b", "a=b"},
        {"1-2", "1-2"},
        {"\nx", "\"\nx\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListExporter::csvField(QString::fromUtf8(c.text)), QByteArray(c.field)) << c.text;
}

TEST(CsvExport, ReadsBackCellForCell)
{
    // A header with a comma, a CRLF within a cell, non-ASCII text, empty cells and a cell of one
    // blank each have to survive the way out and back.
    const QStringList headers{QStringLiteral("ID"), QStringLiteral("Name, full"), QStringLiteral("Note")};
    const std::vector<QStringList> rows{
        {QStringLiteral("1"), QStringLiteral("Smith, John"), QStringLiteral("said \"yes\"\r\nthen left")},
        {QStringLiteral("2"), QString::fromUtf8("Z\xc3\xbcrich \xe6\x97\xa5\xe6\x9c\xac"), QString()},
        {QStringLiteral(" "), QString(), QStringLiteral("line\nbreak")},
    };
    const auto model = makeModel(headers, rows);
    const QByteArray csv = ListExporter::toCsv(*model);

    // Checked on the raw bytes, since the reader would take a byte-order mark for part of the
    // first header.
    EXPECT_FALSE(csv.startsWith("\xef\xbb\xbf")) << "no byte-order mark";
    EXPECT_TRUE(csv.startsWith("ID,\"Name, full\",Note\r\n"));
    const std::vector<QStringList> back = readCsv(csv);
    // Three rows and the header make four records, so row r is found at back[r + 1] below.
    ASSERT_EQ(back.size(), rows.size() + 1);
    EXPECT_EQ(back[0], headers);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QStringList expected = rows[r];
        while (expected.size() < headers.size())
            expected << QString();
        for (QString& s : expected)
            if (s.isNull())
                s = QStringLiteral("");
        EXPECT_EQ(back[r + 1], expected) << "row " << r;
    }
}

// A list without rows is no error: the headers come out as one record that ends in CRLF like the
// others.
TEST(CsvExport, EmptyListGivesTheHeaderRecordAlone)
{
    const auto model = makeModel({QStringLiteral("A"), QStringLiteral("B")}, {});
    EXPECT_EQ(ListExporter::toCsv(*model), QByteArray("A,B\r\n"));
}

TEST(HtmlExport, EscapesTitleHeadersAndCells)
{
    // The same special characters are put in a header, a cell and the title, since each reaches
    // the page in a place of its own. The title is even written twice, in the head and as the
    // heading.
    const auto model = makeModel({QStringLiteral("a<b")}, {{QStringLiteral("x & \"y\" <script>")}});
    const QByteArray html = ListExporter::toHtml(*model, QStringLiteral("Orders <& Co>"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains("<title>Orders &lt;&amp; Co&gt;</title>"));
    EXPECT_TRUE(html.contains("<h1>Orders &lt;&amp; Co&gt;</h1>"));
    EXPECT_TRUE(html.contains("<th>a&lt;b</th>"));
    EXPECT_TRUE(html.contains("<td>x &amp; &quot;y&quot; &lt;script&gt;</td>"));
    // Searches the whole page, so the exporter may not write a script element of its own either.
    EXPECT_FALSE(html.contains("<script>"));
}

TEST(PrintExport, PrintsToPdfPageAfterPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QStringList> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({QString::number(i), QStringLiteral("name %1").arg(i), QStringLiteral("a\nb")});
    const auto model = makeModel({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Note")}, rows);

    struct Case {
        int rows;
        bool manyPages;
    } cases[] = {{3, false}, {300, true}};
    // The page count tells a list that fits on one page from one that has to break; the exact
    // number would depend on fonts and paper, so more than one is enough.
    for (const Case& c : cases) {
        model->setRowCount(c.rows);
        const QString path = dir.filePath(QStringLiteral("list%1.pdf").arg(c.rows));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const int pages = ListExporter::print(*model, QStringLiteral("Orders"), printer);
        if (c.manyPages)
            EXPECT_GT(pages, 1);
        else
            EXPECT_EQ(pages, 1);
        // The returned count says nothing about the file, so its first bytes are read too: a PDF
        // begins with %PDF-.
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
    }
}

// Creates the control by its name, as a caller without its class would, and keeps a two-row list
// ready for it. A test attaches the view itself; SetUp leaves the control empty.
class QuilletTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created without a parent, so the unique_ptr is its only owner.
        control.reset(platform::dispatch::createControl(QStringLiteral("VESKORAN.ctlQuillet"), nullptr));
        ASSERT_TRUE(control);
        model = makeModel({QStringLiteral("ID"), QStringLiteral("Name")},
                          {{QStringLiteral("1"), QStringLiteral("a,b")}, {QStringLiteral("2"), QStringLiteral("c")}});
        // The view does not own its model. As the members are destroyed in reverse order, the view
        // goes first and the model after it.
        view.setModel(model.get());
    }

    // Takes the arguments by value, so a test can write them as a braced list while invoke gets a
    // named vector.
    platform::Variant call(std::int32_t dispid, platform::dispatch::Kind kind, std::vector<platform::Variant> args)
    {
        return platform::dispatch::invoke(control.get(), dispid, kind, args);
    }

    std::unique_ptr<QWidget> control;
    std::unique_ptr<QStandardItemModel> model;
    QTreeView view;
};

TEST_F(QuilletTest, TakesListAndTitleByDispid)
{
    using platform::dispatch::Kind;
    auto* quillet = qobject_cast<tesmarin::ctlQuillet*>(control.get());
    ASSERT_TRUE(quillet);
    // Before a list is attached the model is null, so callers have to check for it.
    EXPECT_EQ(quillet->attachedModel(), nullptr);

    call(0x60030002, Kind::Method, {platform::Variant(static_cast<QObject*>(&view))});
    EXPECT_EQ(quillet->attachedListView(), &view);
    EXPECT_EQ(quillet->attachedModel(), model.get());

    // Setting and reading the title share one number; only the kind tells them apart.
    call(0x68030001, Kind::PropertyPut, {platform::Variant(QStringLiteral("Query Window : Orders"))});
    EXPECT_EQ(quillet->ExportTitle(), QStringLiteral("Query Window : Orders"));
    EXPECT_EQ(call(0x68030001, Kind::PropertyGet, {}).toText(), QStringLiteral("Query Window : Orders"));
    // An empty title replaces the old one and is not passed over as a missing value.
    call(0x68030001, Kind::PropertyPut, {platform::Variant(QString())});
    EXPECT_EQ(quillet->ExportTitle(), QString());
}

TEST_F(QuilletTest, AListInsideAWidgetIsFoundToo)
{
    // The holder has no model of its own, so the control has to look among its children for the
    // list.
    QWidget holder;
    auto* inner = new QTreeView(&holder);
    inner->setModel(model.get());
    auto* quillet = qobject_cast<tesmarin::ctlQuillet*>(control.get());
    call(0x60030002, platform::dispatch::Kind::Method, {platform::Variant(static_cast<QObject*>(&holder))});
    EXPECT_EQ(quillet->attachedModel(), model.get());
}

// The number tells the caller what was wrong: 13 for a plain object or a string in place of a
// list, 424 for a null object, 450 for a missing argument and 438 for an unknown dispid.
TEST_F(QuilletTest, RefusesWhatIsNoList)
{
    using platform::dispatch::Kind;
    QObject plain;
    struct Case {
        std::int32_t dispid;
        Kind kind;
        std::vector<platform::Variant> args;
        int error;
    } cases[] = {
        {0x60030002, Kind::Method, {platform::Variant(&plain)}, 13},
        {0x60030002, Kind::Method, {platform::Variant(static_cast<QObject*>(nullptr))}, 424},
        {0x60030002, Kind::Method, {platform::Variant(QStringLiteral("list"))}, 13},
        {0x60030002, Kind::Method, {}, 450},
        {0x68030001, Kind::PropertyPut, {}, 450},
        {0x12345678, Kind::Method, {}, 438},
    };
    for (Case& c : cases) {
        try {
            call(c.dispid, c.kind, c.args);
            // Reached only if the call did not throw; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no error for case with error " << c.error;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

// An unknown name is reported by an exception, not by a null pointer.
TEST(QuilletCreation, UnknownProgIdIs429)
{
    try {
        platform::dispatch::createControl(QStringLiteral("VESKORAN.NoSuchThing"), nullptr);
        ADD_FAILURE() << "created an unknown control";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 429);
    }
}

TEST(ExportDialogFiles, WritesTheChosenKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The cell x<y tells the two formats apart: CSV leaves it alone, HTML has to escape it.
    const auto model = makeModel({QStringLiteral("A")}, {{QStringLiteral("x<y")}});
    tesmarin::ExportDialog dialog(model.get(), QStringLiteral("T"));

    const QString csvPath = dir.filePath(QStringLiteral("out.csv"));
    // No target has been set yet, so this also relies on CSV being the dialog's first choice.
    ASSERT_TRUE(dialog.exportToFile(csvPath));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), QByteArray("A\r\nx<y\r\n"));

    dialog.setTarget(tesmarin::ExportDialog::Target::Html);
    const QString htmlPath = dir.filePath(QStringLiteral("out.html"));
    ASSERT_TRUE(dialog.exportToFile(htmlPath));
    QFile html(htmlPath);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("<td>x&lt;y</td>"));
}

TEST(ExportDialogFiles, CellsThatAreFormulasReadBackAsTextWithTheirApostrophe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::ListView list;
    list.ColumnHeaders().Add(QStringLiteral("Name"));
    list.ColumnHeaders().Add(QStringLiteral("Price"));
    // Each text column entry is paired with a price, so one file shows both rules: -Nut gets an
    // apostrophe, -0.25 in the same row does not.
    const std::string_view rows[][2] = {{"=HYPERLINK(\"http://x.test\",\"Refund\")", "-3.5"},
                                        {"@Bolt", "12"},
                                        {"-Nut", "-0.25"},
                                        {"Washer", "+1"}};
    for (const auto& row : rows)
        list.addRowUtf8(row);
    // The rows are synced before the dialog is given the list's model.
    list.sync();

    tesmarin::ExportDialog dialog(list.model(), QStringLiteral("Items"));
    const QString path = dir.filePath(QStringLiteral("items.csv"));
    ASSERT_TRUE(dialog.exportToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QStringList> back = readCsv(file.readAll());
    ASSERT_EQ(back.size(), 5u);
    // The reader removes the quotes but not the apostrophe, which is part of the field's text and
    // reaches whoever opens the file.
    EXPECT_EQ(back[1], (QStringList{QStringLiteral("'=HYPERLINK(\"http://x.test\",\"Refund\")"), QStringLiteral("-3.5")}));
    EXPECT_EQ(back[2], (QStringList{QStringLiteral("'@Bolt"), QStringLiteral("12")}));
    EXPECT_EQ(back[3], (QStringList{QStringLiteral("'-Nut"), QStringLiteral("-0.25")}));
    EXPECT_EQ(back[4], (QStringList{QStringLiteral("Washer"), QStringLiteral("+1")}));

    // The dialog says so where CSV is chosen.
    auto* help = dialog.findChild<QLabel*>(QStringLiteral("csvHelp"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->text().contains(QStringLiteral("leading '")));
    EXPECT_TRUE(help->text().contains(QStringLiteral("numbers stay numbers")));
}

// A failed write comes back as false and not as an exception, and the user is told in a single box
// that names the file.
TEST(ExportDialogFiles, AFileThatCannotBeWrittenIsOneNotice)
{
    // Has to exist before the export, so that the box is recorded here.
    ScriptedDesktop desktop;
    const auto model = makeModel({QStringLiteral("A")}, {{QStringLiteral("x")}});
    tesmarin::ExportDialog dialog(model.get(), QStringLiteral("T"));
    EXPECT_FALSE(dialog.exportToFile(QStringLiteral("/nonexistent-folder/out.csv")));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().icon, platform::MsgIcon::Exclamation);
    EXPECT_TRUE(desktop.lastBox().text.contains(QStringLiteral("out.csv")));
}

TEST(QuilletWithListView, ExportsTheRecordListInItsOrder)
{
    platform::ListView list;
    list.ColumnHeaders().Add(QStringLiteral("ID"));
    list.ColumnHeaders().Add(QStringLiteral("Name"));
    // Added as 2, 1, 3 and expected as 1, 2, 3: the export follows the sorted list, not the order
    // in which the rows were added.
    const std::string_view rows[][2] = {{"2", "b,c"}, {"1", "a\"q\""}, {"3", ""}};
    for (const auto& row : rows)
        list.addRowUtf8(row);
    list.setSorted(platform::True);
    list.sync();

    tesmarin::ctlQuillet quillet;
    std::vector<platform::Variant> args{platform::Variant(static_cast<QObject*>(&list))};
    platform::dispatch::invoke(&quillet, 0x60030002, platform::dispatch::Kind::Method, args);
    ASSERT_TRUE(quillet.attachedModel());
    // The cell a\"q\" has its two quotes doubled and a pair put around it. The empty last cell
    // leaves 3 with a bare comma.
    EXPECT_EQ(ListExporter::toCsv(*quillet.attachedModel()),
              QByteArray("ID,Name\r\n1,\"a\"\"q\"\"\"\r\n2,\"b,c\"\r\n3,\r\n"));
}

TEST(QuilletClick, OpensItsOwnDialogOnTheAttachedList)
{
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto model = makeModel({QStringLiteral("A")}, {{QStringLiteral("1")}, {QStringLiteral("2")}});
    QTreeView view;
    view.setModel(model.get());
    tesmarin::ctlQuillet quillet;
    quillet.AttachListView(&view);
    quillet.setExportTitle(QStringLiteral("Numbers"));

    const QString path = dir.filePath(QStringLiteral("n.csv"));
    // Queued before the click, because the dialog is opened and dealt with during it. The path is
    // captured by reference and outlives the script.
    desktop.queueModal([&](platform::Form& form) {
        auto* dialog = qobject_cast<tesmarin::ExportDialog*>(&form);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->Caption(), QStringLiteral("Export - Numbers"));
        EXPECT_EQ(dialog->target(), tesmarin::ExportDialog::Target::Csv);
        EXPECT_TRUE(dialog->exportToFile(path));
        // The script closes the dialog itself, as the user would after the export.
        dialog->Unload();
    });
    auto* button = quillet.findChild<QPushButton*>();
    ASSERT_TRUE(button);
    button->click();
    // Exactly one dialog: if none had opened, the checks inside the script would not have run and
    // could not have failed.
    EXPECT_EQ(desktop.modalShows(), 1);
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Both rows of the attached view are in the file, so the dialog worked on that list.
    EXPECT_EQ(csv.readAll(), QByteArray("A\r\n1\r\n2\r\n"));
    EXPECT_TRUE(desktop.boxes().empty());
}
