/*
 * Checks a wildcard matcher, a row model and the list control built on them, from the lowest layer
 * up. The matcher runs through a table of texts and patterns. The model is checked for what it
 * stores, for rows built on threads and for its sort order, which is compared with a slow but
 * simple reference sort. The control is then driven through its item and header objects and by
 * mouse and keyboard, and its selection is read both from the row flags and from the pixels drawn.
 * Two orders of calls matter throughout: appended rows reach rowCount() only after a commit or a
 * sort, and a changed sort setting may be applied later than the call that set it.
 */
#include "controls/listview.h"
#include "controls/listviewmodel.h"
#include "controls/recordview.h"
#include "platform/error.h"
#include "platform/like.h"

#include "tests/support/scripteddesktop.h"
#include "tests/support/testing.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace platform;

namespace {

// ---------------------------------------------------------------------------------
// The wildcard matcher

struct LikeCase {
    // Both strings are UTF-16 literals, so a character such as U+1F600 takes two units here
    // although the matcher must count it as one.
    const char16_t* text;
    const char16_t* pattern;
    bool matches;
};

// The backtracking rows need a star to grow after its first try. For "abcbc" against "a*bc", the
// first "bc" leaves "bc" over, so the star has to take that first pair and let the last one match.
const LikeCase likeCases[] = {
    // the search's own form: the typed text followed by "*"
    {u"abc", u"ab*", true},
    {u"Abc", u"ab*", false},  // case counts
    {u"ab", u"ab*", true},
    {u"a", u"ab*", false},
    {u"abcd", u"a?c*", true},
    {u"abdc", u"a?c*", false},
    {u"anything", u"*", true},
    {u"", u"*", true},
    {u"", u"", true},
    {u"a", u"", false},
    {u"", u"?", false},
    // digits
    {u"71", u"#1*", true},
    {u"x1", u"#1*", false},
    {u"123", u"###", true},
    {u"12a", u"###", false},
    // lists and ranges
    {u"banana", u"[a-c]*", true},
    {u"date", u"[a-c]*", false},
    {u"Banana", u"[a-c]*", false},
    {u"b", u"[!a]*", true},
    {u"apple", u"[!a]*", false},
    {u"", u"[!a]*", false},
    {u"q", u"[a-cx-z]", false},
    {u"y", u"[a-cx-z]", true},
    {u"-", u"[a-]", true},
    {u"-", u"[-a]", true},
    {u"b", u"[a-]", false},
    {u"[", u"[[]", true},
    {u"*", u"[*]", true},
    {u"x", u"[*]", false},
    {u"a?b", u"a[?]b", true},
    {u"axb", u"a[?]b", false},
    {u"ax", u"a[]x", true},  // "[]" matches the zero-length string
    {u"]", u"]", true},
    {u"!", u"!", true},
    // stars that must give characters back
    {u"abcbc", u"a*bc", true},
    {u"aXbYc", u"a*b*c", true},
    {u"ab", u"a*b*c", false},
    {u"mississippi", u"m*iss*ppi", true},
    {u"mississippi", u"m*iss*ppx", false},
    {u"abc", u"*c", true},
    {u"abc", u"*b", false},
    // characters beyond ASCII, a surrogate pair counting as one
    {u"\u00e9t\u00e9", u"\u00e9*", true},
    {u"\u00c9t\u00e9", u"\u00e9*", false},
    {u"\U0001F600x", u"?x", true},
    {u"\U0001F600x", u"??x", false},
    {u"\u00f1", u"[\u00e0-\u00fc]", true},
    {u"\u00f1", u"[!\u00e0-\u00fc]", false},
    // a run of literals between two stars (the search "*77")
    {u"1770", u"*77*", true},
    {u"707", u"*77*", false},
    {u"77", u"*77*", true},
    {u"x\u00e9\u00e9y", u"*\u00e9\u00e9*", true},
    {u"x\u00e9e", u"*\u00e9\u00e9*", false},
    {u"a\U0001F600b", u"*\U0001F600*", true},
    {u"a\U0001F600b", u"*?b*", true},
};

TEST(Like, PatternTable)
{
    // Each row goes through three routes that must agree: the free function, a compiled pattern on
    // UTF-16, and the same pattern on UTF-8 bytes.
    for (const LikeCase& c : likeCases) {
        const QString text = QString::fromUtf16(c.text);
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(likeMatch(text, pattern), c.matches) << qPrintable(text) << " Like " << qPrintable(pattern);
        EXPECT_EQ(LikePattern(pattern).matches(text), c.matches) << qPrintable(text) << " Like " << qPrintable(pattern);
        EXPECT_EQ(LikePattern(pattern).matchesUtf8(text.toStdString()), c.matches)
            << "UTF-8: " << qPrintable(text) << " Like " << qPrintable(pattern);
    }
}

TEST(Like, InvalidPatternsThrow93)
{
    // Four lists that are never closed, and one range that runs backwards.
    for (const char16_t* pattern : {u"[", u"ab[", u"[a-c", u"x*[!", u"[z-a]"}) {
        try {
            // The pattern is checked when it is constructed, before there is any text. The next
            // line is reached only if nothing was thrown.
            LikePattern p{QString::fromUtf16(pattern)};
            ADD_FAILURE() << "no error for " << qPrintable(QString::fromUtf16(pattern));
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 93);
            EXPECT_EQ(e.description(), QStringLiteral("Invalid pattern string"));
        }
    }
}

TEST(Like, CompiledPatternMatchesManyTexts)
{
    // Compiled once and used for every number, so matching must leave nothing behind in the
    // pattern.
    const LikePattern pattern(u"[1-4]2*");
    int found = 0;
    for (int i = 1; i <= 100000; ++i)
        found += pattern.matches(QString::number(i));
    // 12, 120-129, 1200-1299, ... for each of four first digits
    EXPECT_EQ(found, 4 * (1 + 10 + 100 + 1000));
}

// ---------------------------------------------------------------------------------
// The model: storage

TEST(ListViewModel, KeepsUnicodeAndTellsUnsetFromNothing)
{
    ListViewModel model;
    model.addHeader("a");
    model.addHeader("b");
    model.addHeader("c");
    const QString mixed = QString::fromUtf16(u"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600 end");
    const auto r0 = model.appendRow(QStringView(mixed));
    // Setting column 2 skips column 1, which must then read as empty and not shift the third cell
    // forward.
    model.setCell(r0, 2, u"third");
    const QStringView cells[] = {u"x", u"", u"z"};
    const auto r1 = model.appendRow(cells);

    EXPECT_EQ(model.cell(r0, 0), mixed);
    EXPECT_EQ(model.cell(r0, 1), QString());  // never set
    EXPECT_EQ(model.cell(r0, 2), QStringLiteral("third"));
    EXPECT_EQ(model.cell(r0, 7), QString());  // beyond every cell
    // This cell was set to an empty text, the one above was never set. QString treats null and
    // empty as equal, so the two read alike here.
    EXPECT_EQ(model.cell(r1, 1), QString());
    EXPECT_EQ(model.cell(r1, 2), QStringLiteral("z"));

    // The buffer may back the returned view. Each view is therefore turned into a string of its
    // own before the buffer is handed to the next call.
    QString buffer;
    EXPECT_EQ(model.cellView(r0, 0, buffer).toString(), mixed);
    EXPECT_EQ(model.cellView(r1, 2, buffer).toString(), QStringLiteral("z"));

    // A lone surrogate cannot be stored as UTF-8; it comes back as U+FFFD.
    const QString lone = QString(QChar(0xD800)) + QLatin1Char('a');
    const auto r2 = model.appendRow(QStringView(lone));
    EXPECT_EQ(model.cell(r2, 0), QString(QChar(QChar::ReplacementCharacter)) + QLatin1Char('a'));

    // Invalid UTF-8 from outside is made valid the same way.
    const std::string_view bad[] = {std::string_view("ok\xff", 3), "fine"};
    const auto r3 = model.appendRowUtf8(bad);
    EXPECT_EQ(model.cell(r3, 0), QStringLiteral("ok") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(model.cell(r3, 1), QStringLiteral("fine"));
}

TEST(ListViewModel, EditsAnyRowInAnyOrder)
{
    ListViewModel model;
    for (int c = 0; c < 4; ++c)
        model.addHeader(QString::number(c));
    std::vector<ListViewModel::Row> rows;
    for (int r = 0; r < 500; ++r)
        rows.push_back(model.appendRow(QString::number(r)));
    // Right to left, then old rows again: every edit but the newest row's moves it.
    for (int r = 0; r < 500; r += 7) {
        // The row holds only column 0 so far. Setting 3, then 1, then a longer text in 0 makes it
        // grow at the end, in the middle and at the start.
        model.setCell(rows[r], 3, QStringLiteral("d%1").arg(r));
        model.setCell(rows[r], 1, QStringLiteral("b%1").arg(r));
        model.setCell(rows[r], 0, QStringLiteral("a-long-replacement-%1").arg(r));
    }
    // Row 3 is no multiple of 7, so the loop left it alone and this is its first edit.
    model.setCell(rows[3], 2, QString(20000, QLatin1Char('w')));  // larger than a first chunk
    // Untouched rows are read as well, since an edit that wrote past its own row would damage a
    // neighbour.
    for (int r = 0; r < 500; ++r) {
        const bool edited = r % 7 == 0;
        EXPECT_EQ(model.cell(rows[r], 0), edited ? QStringLiteral("a-long-replacement-%1").arg(r) : QString::number(r));
        EXPECT_EQ(model.cell(rows[r], 1), edited ? QStringLiteral("b%1").arg(r) : QString());
        EXPECT_EQ(model.cell(rows[r], 3), edited ? QStringLiteral("d%1").arg(r) : QString());
    }
    EXPECT_EQ(model.cell(rows[3], 2).size(), 20000);
    EXPECT_EQ(model.cell(rows[4], 2), QString());
}

// Rows built on several threads land as if appended one by one: in order, each share's
// rows after the last, up to the first row a builder refused; appending and editing go
// on from there.
TEST(ListViewModel, RowsBuiltOnThreadsLandInOrderUpToTheFirstRefusal)
{
    // The counts pick the route: 10 rows are meant to stay in one share, and 200,000 to be split
    // over several.
    struct Case {
        const char* name;
        qsizetype before;  // rows appended one by one first
        qsizetype count;
        qsizetype refuse;  // first row the builder refuses; -1 none
    } const cases[] = {
        {"few rows, one share", 0, 10, -1},
        {"many shares", 0, 200'000, -1},
        {"after rows already there", 3, 200'000, -1},
        {"refused inside a middle share", 0, 200'000, 123'457},
        {"refused at the first row", 2, 200'000, 0},
    };
    const std::string big(300'000, 'w');  // larger than any chunk
    // Yields texts of 0 to 12 bytes, with two exceptions: one far too big for a chunk and one with
    // invalid UTF-8. Both come before row 123,457, so the case refused there meets them too.
    const auto second = [&](qsizetype i) -> std::string {
        if (i == 70'001)
            return big;
        if (i == 90'000)
            return "bad\xff";
        return std::string(std::size_t(i % 13), char('a' + i % 26));
    };
    // The same text as the model should return it: the invalid byte has become U+FFFD, and all
    // other rows are unchanged.
    const auto expected = [&](qsizetype i) {
        return i == 90'000 ? QStringLiteral("bad") + QChar(QChar::ReplacementCharacter) : QString::fromStdString(second(i));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListViewModel model;
        model.addHeader("a");
        model.addHeader("b");
        for (qsizetype i = 0; i < c.before; ++i)
            model.appendRow(QStringView(u"old"));
        // The builder is given half-open ranges and may run on several threads at once. It only
        // reads what it captured and writes through its own sink; returning early is how it
        // refuses a row.
        const qsizetype appended = model.appendRowsUtf8(c.count, [&](qsizetype first, qsizetype last,
                                                                    ListViewModel::RowSink& sink) {
            for (qsizetype i = first; i < last; ++i) {
                if (i == c.refuse)
                    return;
                const std::string a = "r" + std::to_string(i);
                const std::string b = second(i);
                // These views point into two strings that end with this pass of the loop, so the
                // sink has to take the bytes over before add() returns.
                const std::string_view cells[] = {a, b};
                sink.add(cells);
            }
        });
        // Refusing row 123,457 keeps rows 0 to 123,456, which is 123,457 rows. Whatever later
        // shares had already built must be dropped.
        const qsizetype rows = c.refuse < 0 ? c.count : c.refuse;
        ASSERT_EQ(appended, rows);
        ASSERT_EQ(model.count(), c.before + rows);
        for (qsizetype i = 0; i < c.before; ++i)
            EXPECT_EQ(model.cell(ListViewModel::Row(i), 0), QStringLiteral("old"));
        // Stops after five wrong rows, so that a bad run does not report hundreds of thousands.
        int wrong = 0;
        for (qsizetype i = 0; i < rows && wrong < 5; ++i) {
            const auto row = ListViewModel::Row(c.before + i);
            const std::string a = "r" + std::to_string(i);
            // Column 0 is compared as raw bytes and column 1 as decoded text, because the repaired
            // cell differs from the bytes that went in.
            if (model.cellUtf8(row, 0) != a || model.cell(row, 1) != expected(i)) {
                ADD_FAILURE() << "row " << i;
                ++wrong;
            }
        }

        // The newest row is still edited in place, and new rows follow it.
        if (rows > 0) {
            const auto tail = ListViewModel::Row(c.before + rows - 1);
            model.setCell(tail, 1, u"edited");
            EXPECT_EQ(model.cell(tail, 1), QStringLiteral("edited"));
            // Editing one cell of the tail must not disturb the other cell of the same row.
            EXPECT_EQ(model.cellUtf8(tail, 0), "r" + std::to_string(rows - 1));
        }
        // Holds even if no row was taken: refused at the first row with two already there, the
        // next row gets number 2.
        const auto next = model.appendRow(QStringView(u"next"));
        EXPECT_EQ(next, ListViewModel::Row(c.before + rows));
        EXPECT_EQ(model.cell(next, 0), QStringLiteral("next"));
        // Selection is kept per row, so it must have room for the rows added in bulk, and none of
        // those may count as selected.
        model.setSelected(next, true);
        EXPECT_EQ(model.selectedCount(), 1);
        if (rows > 1) {
            EXPECT_EQ(model.cellUtf8(ListViewModel::Row(c.before + rows - 2), 0), "r" + std::to_string(rows - 2));
        }
    }
}

TEST(ListViewModel, CommitsAppendedRowsAsOneInsertion)
{
    ListViewModel model;
    model.addHeader("a");
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (int r = 0; r < 1000; ++r)
        model.appendRow(QString::number(r));
    // Appending raises count() at once, but rowCount(), which views go by, stays 0 until the
    // commit. That is how a thousand rows become a single insertion.
    EXPECT_EQ(model.count(), 1000);
    EXPECT_EQ(model.rowCount(), 0);
    model.commitRows();
    ASSERT_EQ(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last row, both included, so 0 to 999
    // covers a thousand rows.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 999);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.data(model.index(999, 0)).toString(), QStringLiteral("999"));
}

// ---------------------------------------------------------------------------------
// The model: sorting

// The list's text order by its definition: case-folded code points, ties by row.
std::vector<ListViewModel::Row> referenceOrder(const std::vector<QString>& texts, bool descending)
{
    // Folds whole code points and not UTF-16 units. Surrogates have lower values than U+E000 to
    // U+FFFF, so comparing units would put characters above U+FFFF too early.
    auto folded = [](const QString& s) {
        std::u32string out;
        for (char32_t c : s.toUcs4())
            out += QChar::toCaseFolded(c);
        return out;
    };
    std::vector<std::u32string> keys;
    for (const QString& t : texts)
        keys.push_back(folded(t));
    std::vector<ListViewModel::Row> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    // The order starts as 0, 1, 2 and so on and the sort is stable, so equal texts stay in row
    // order. Descending swaps the operands; reversing an ascending result would turn the ties
    // round as well.
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    return order;
}

// Lists the row numbers by position from top to bottom, so equal texts in the wrong order show up,
// which comparing the texts would hide.
std::vector<ListViewModel::Row> modelOrder(const ListViewModel& model)
{
    std::vector<ListViewModel::Row> order;
    for (int p = 0; p < model.rowCount(); ++p)
        order.push_back(model.rowAt(p));
    return order;
}

TEST(ListViewModel, SortsLikeTheReferenceOrderOverPrefixTies)
{
    // Shared prefixes of 8, 15, 16 and 30 bytes (the sort key holds 15), both cases, characters that fold across
    // lengths (the Kelvin sign is three bytes, its folded "k" one), surrogate pairs,
    // empty texts and duplicates.
    const QStringList prefixes = {"", "abcdefgh", "ABCDEFGH", "abcdefghijklmnop", "abcdefghIJKLMNOP",
                                  "2024-01-", QString::fromUtf16(u"\u00e9t\u00e9-\u00e9t\u00e9"), "abcdefghijklmno",
                                  "ABCDEFGHIJKLMNOabcdefghijklmno", "2024-01-31 12:0"};
    // The Kelvin sign folds to "k" and so ties with it. The null character has to sort as the
    // lowest character and must not end the text.
    const QStringList alphabet = {"a", "A", "b", "B", "k", QString(QChar(0x212A)), "0", "9", " ", "-",
                                  QString::fromUtf16(u"\u00e9"), QString::fromUtf16(u"\u00c9"),
                                  QString::fromUtf16(u"\U0001F600"), QString(QChar(0))};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<QString> texts;
    for (int i = 0; i < 3000; ++i) {
        QString t = prefixes[int(random() % prefixes.size())];
        // A tail of 0 to 11 pieces; the empty prefix with a tail of 0 gives the empty texts.
        const int tail = int(random() % 12);
        for (int k = 0; k < tail; ++k)
            t += alphabet[int(random() % alphabet.size())];
        texts.push_back(t);
    }

    for (const bool descending : {false, true}) {
        for (const int column : {0, 1}) {
            ListViewModel model;
            model.addHeader("first");
            model.addHeader("second");
            for (const QString& t : texts) {
                // The other column holds "same" in every row. Sorting by the wrong column would
                // then leave the rows in the order they were added, and the comparison would fail.
                const QStringView cells[] = {u"same", t};
                const QStringView swapped[] = {t, u"same"};
                model.appendRow(column == 1 ? std::span<const QStringView>(cells) : swapped);
            }
            model.commitRows();
            model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            EXPECT_EQ(modelOrder(model), referenceOrder(texts, descending))
                << "column " << column << (descending ? " descending" : " ascending");
        }
    }
}

TEST(ListViewModel, LargeListsWithManyTiesSortLikeTheReferenceOrder)
{
    // Enough rows that the sort splits its work, texts that tie by the thousand (every
    // bucket ends in row order) and texts with a long common start, in mixed case.
    constexpr int rows = 300'000;
    std::mt19937 random(777);
    std::vector<QString> ties, prefixed;
    for (int i = 0; i < rows; ++i) {
        // 300,000 rows over 300 values make about a thousand rows for each value.
        ties.push_back(QString::number(random() % 300));
        // Even and odd rows differ only in the case of the start. Folded, all of them begin with
        // the same five characters, so the digits decide.
        prefixed.push_back((i % 2 ? QStringLiteral("Item-") : QStringLiteral("ITEM-")) + QString::number(random() % 90000));
    }
    for (const bool descending : {false, true}) {
        for (const int column : {0, 1}) {
            ListViewModel model;
            model.addHeader("ties");
            model.addHeader("prefixed");
            model.reserve(rows);
            for (int i = 0; i < rows; ++i) {
                // The views refer to strings in the two vectors, which outlive the model and are
                // not changed while rows are added.
                const QStringView cells[] = {ties[std::size_t(i)], prefixed[std::size_t(i)]};
                model.appendRow(cells);
            }
            model.commitRows();
            model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            EXPECT_EQ(modelOrder(model), referenceOrder(column == 0 ? ties : prefixed, descending))
                << "column " << column << (descending ? " descending" : " ascending");
        }
    }
}

TEST(ListViewModel, SortTable)
{
    struct Case {
        QStringList texts;
        Qt::SortOrder order;
        QStringList expected;
    };
    // In the fourth row the first eight characters tie once case is folded. The shorter text then
    // comes first, and "1" goes before "2". In the third row "-" has a lower code than any digit.
    const Case cases[] = {
        {{"b", "A", "a", "C"}, Qt::AscendingOrder, {"A", "a", "b", "C"}},      // ties keep their order
        {{"b", "A", "a", "C"}, Qt::DescendingOrder, {"C", "b", "A", "a"}},
        {{"10", "9", "1", "", "-1"}, Qt::AscendingOrder, {"", "-1", "1", "10", "9"}},  // text order
        {{"abcdefgh2", "ABCDEFGH1", "abcdefgh"}, Qt::AscendingOrder, {"abcdefgh", "ABCDEFGH1", "abcdefgh2"}},
        {{"abc", "ABD", "abcd"}, Qt::AscendingOrder, {"abc", "abcd", "ABD"}},
    };
    for (const Case& c : cases) {
        ListViewModel model;
        model.addHeader("t");
        for (const QString& t : c.texts)
            model.appendRow(QStringView(t));
        // Nothing commits the rows here, so sort() must do that itself; otherwise rowCount() would
        // be 0 and the result empty.
        model.sort(0, c.order);
        QStringList got;
        for (int p = 0; p < model.rowCount(); ++p)
            got << model.data(model.index(p, 0)).toString();
        EXPECT_EQ(got, c.expected) << qPrintable(c.texts.join(','));
    }
}

TEST(ListViewModel, RowsAddedWhileSortedTakeTheirPlaceAndPersistentIndexesFollow)
{
    ListViewModel model;
    model.addHeader("t");
    for (const char* t : {"d", "b", "f"})
        model.appendRow(QString::fromLatin1(t));
    model.sort(0, Qt::AscendingOrder);
    // Taken while "f" is at position 2, so that the commit below has to move it along with its
    // row.
    const QPersistentModelIndex f = model.index(2, 0);  // "f"
    ASSERT_EQ(f.data().toString(), QStringLiteral("f"));

    for (const char* t : {"a", "e", "c"})
        model.appendRow(QString::fromLatin1(t));
    // The model is sorted by now, so new rows are out of place until the commit, and the model
    // must say so.
    EXPECT_TRUE(model.reorderPending());
    model.commitRows();
    QStringList got;
    for (int p = 0; p < model.rowCount(); ++p)
        got << model.data(model.index(p, 0)).toString();
    EXPECT_EQ(got, QStringList({"a", "b", "c", "d", "e", "f"}));
    // Three rows with smaller texts were added, all of which belong before "f": 2 + 3 = 5.
    EXPECT_EQ(f.row(), 5);
    // positionOf() goes from row to position and rowAt() goes back. Row numbers count from 0 in
    // the order of appending, so "a", the fourth one added, is row 3.
    EXPECT_EQ(model.positionOf(2), 5);  // "f" was the third row appended
    EXPECT_EQ(model.rowAt(0), 3u);
}

// ---------------------------------------------------------------------------------
// ListView

class ListViewTest : public ::testing::Test {
protected:
    ListView list;

    // Takes the first text of each row as the item and the rest as its sub-items. value(0) gives
    // an empty string for an empty row, where plain indexing would run past the end.
    void fill(const QStringList& headers, const std::vector<QStringList>& rows)
    {
        for (const QString& h : headers)
            list.ColumnHeaders().Add(h);
        for (const QStringList& row : rows) {
            ListItem item = list.ListItems().Add(row.value(0));
            for (int i = 1; i < row.size(); ++i)
                item.setSubItems(i, row[i]);
        }
    }

    // Reads one column in the order the list shows, with 0 for the item's text and higher numbers
    // for sub-items. Items count from 1, so the loop includes Count().
    QStringList column(int c)
    {
        QStringList out;
        for (int i = 1; i <= list.ListItems().Count(); ++i) {
            ListItem item = list.ListItems().Item(i);
            out << (c == 0 ? item.Text() : item.SubItems(c));
        }
        return out;
    }

    // Reads the flags item by item. The tests set it against viewSelection(), which looks at the
    // pixels, so that flags and drawing cannot drift apart unnoticed.
    QStringList selectedTexts()
    {
        QStringList out;
        for (int i = 1; i <= list.ListItems().Count(); ++i) {
            if (list.ListItems().Item(i).Selected() == True)
                out << list.ListItems().Item(i).Text();
        }
        return out;
    }

    // Rows the view itself draws selected (in the highlight colour), by their first column.
    QStringList viewSelection()
    {
        QStringList out;
        platform::RecordView* view = list.view();
        // Lets pending updates run first, so that the picture and the cell rectangles belong to
        // the same state.
        QCoreApplication::processEvents();
        const QImage drawn = view->viewport()->grab().toImage();
        const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
        for (int p = 0; p < list.model()->rowCount(); ++p) {
            const QRect cell = view->visualRect(list.model()->index(p, 0));
            if (!drawn.rect().contains(cell.bottomRight()))
                continue;  // below the screen
            const QPoint probe(cell.right() - 8, cell.center().y());  // right of the text, inside a focus frame
            // The picture is in device pixels: at a ratio of 2, a probe at (50, 10) has to be read
            // at (100, 20).
            const QColor c = drawn.pixelColor(probe * drawn.devicePixelRatio());
            // The current row's highlight may be shaded a little.
            if (std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                    + std::abs(c.blue() - highlight.blue()) < 12)
                out << list.model()->data(list.model()->index(p, 0)).toString();
        }
        return out;
    }

    // Fixes the size, which decides how many rows fit on the screen, and syncs so that later
    // positions and pixels match the rows.
    void show()
    {
        list.resize(600, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        list.sync();
    }
};

TEST_F(ListViewTest, ClassicInterface)
{
    ColumnHeader h1 = list.ColumnHeaders().Add("Name");
    ColumnHeader h2 = list.ColumnHeaders().Add("Qty");
    EXPECT_EQ(h1.Index(), 1);
    EXPECT_EQ(h2.Index(), 2);
    EXPECT_EQ(h2.Text(), QStringLiteral("Qty"));
    EXPECT_EQ(list.ColumnHeaders().Count(), 2);
    EXPECT_EQ(list.ColumnHeaders().Item(1).Text(), QStringLiteral("Name"));
    h2.setWidth(1500);  // hidden in icon view, and kept
    EXPECT_DOUBLE_EQ(list.ColumnHeaders().Item(2).Width(), 1500);
    list.setView(ListView::Report);
    // The header object reads the column's current width and not a copy from when it was added.
    EXPECT_DOUBLE_EQ(h2.Width(), 1500);
    // A column that was never given a width reads 1440 twips, which is 96 pixels at 15 twips each.
    EXPECT_DOUBLE_EQ(h1.Width(), 1440);
    list.setView(ListView::Icon);

    ListItem a = list.ListItems().Add("apple");
    a.setSubItems(1, "3");
    // A text that is only a blank is kept as it is and not trimmed to nothing.
    ListItem b = list.ListItems().Add(" ");
    EXPECT_EQ(list.ListItems().Count(), 2);
    EXPECT_EQ(list.ListItems().Item(2).Text(), QStringLiteral(" "));
    // A sub-item that was never set reads as empty, as long as its column exists.
    EXPECT_EQ(b.SubItems(1), QString());
    EXPECT_EQ(a.SubItems(1), QStringLiteral("3"));
    EXPECT_EQ(b.Index(), 2);
    EXPECT_EQ(list.ListItems().Item(1), a);

    EXPECT_EQ(errorNumber([&] { list.ListItems().Item(0); }), 35600);
    EXPECT_EQ(errorNumber([&] { list.ListItems().Item(3); }), 35600);
    EXPECT_EQ(errorNumber([&] { list.ColumnHeaders().Item(3); }), 35600);
    // Two columns leave 1 as the only sub-item index. 2 is past the last column, and 0 is the
    // item's own text, which is not reached this way.
    EXPECT_EQ(errorNumber([&] { a.SubItems(2); }), 380);
    EXPECT_EQ(errorNumber([&] { a.setSubItems(0, "x"); }), 380);
    EXPECT_EQ(errorNumber([&] { list.setView(4); }), 380);
    EXPECT_EQ(errorNumber([&] { list.setSortOrder(2); }), 380);
    EXPECT_EQ(errorNumber([&] { list.setSortKey(-1); }), 380);
    // An item that never belonged to a list raises 91, whereas one whose row has been removed
    // raises 35605 further down.
    EXPECT_EQ(errorNumber([&] { ListItem().Text(); }), 91);

    list.ListItems().Clear();
    EXPECT_EQ(list.ListItems().Count(), 0);
    EXPECT_EQ(errorNumber([&] { a.Text(); }), 35605);  // its row went with the clear
    // Clearing the items leaves the columns, which have a Clear() of their own.
    EXPECT_EQ(list.ColumnHeaders().Count(), 2);
    list.ColumnHeaders().Clear();
    EXPECT_EQ(list.ColumnHeaders().Count(), 0);
}

TEST_F(ListViewTest, ViewModeShowsHeadersOnlyInReport)
{
    fill({"a", "b"}, {{"1", "x"}});
    EXPECT_EQ(list.View(), ListView::Icon);
    EXPECT_TRUE(list.view()->isHeaderHidden());
    // Outside the report view only the first column is shown.
    EXPECT_TRUE(list.view()->isColumnHidden(1));
    list.setView(ListView::Report);
    EXPECT_FALSE(list.view()->isHeaderHidden());
    EXPECT_FALSE(list.view()->isColumnHidden(1));
    // A column added later must follow the view in force: visible now in the report, hidden again
    // once the view changes to List.
    list.ColumnHeaders().Add("c");
    EXPECT_FALSE(list.view()->isColumnHidden(2));
    list.setView(ListView::List);
    EXPECT_EQ(list.View(), ListView::List);
    EXPECT_TRUE(list.view()->isColumnHidden(2));
}

TEST_F(ListViewTest, SortByKeyAndOrderAndRowsAddedLater)
{
    fill({"name", "n"}, {{"pear", "2"}, {"Apple", "10"}, {"fig", "1"}, {"apple", "3"}});
    list.setSorted(True);  // key 0, ascending
    // "Apple" and "apple" tie, so they stay in the order they were added, and do so in descending
    // order too.
    EXPECT_EQ(column(0), QStringList({"Apple", "apple", "fig", "pear"}));
    list.setSortOrder(1);
    EXPECT_EQ(column(0), QStringList({"pear", "fig", "Apple", "apple"}));
    // Changing the key alone must sort again and keep the descending order. As texts, "2" comes
    // before "10" here because only the first character decides.
    list.setSortKey(1);
    EXPECT_EQ(column(1), QStringList({"3", "2", "10", "1"}));  // text order, descending

    // A refill (as after a requery) comes in the order last chosen.
    list.ListItems().Clear();
    for (const char* n : {"5", "7", "6"}) {
        ListItem item = list.ListItems().Add("row");
        // The sub-item arrives after its row was added, so the place of a row has to be worked out
        // from the text it has when the list is read.
        item.setSubItems(1, QString::fromLatin1(n));
    }
    EXPECT_EQ(column(1), QStringList({"7", "6", "5"}));

    list.setSorted(False);  // stays as it is
    // With sorting off, the new row goes to the end and the others keep the order the last sort
    // gave them.
    list.ListItems().Add("last");
    EXPECT_EQ(column(0).last(), QStringLiteral("last"));
}

TEST_F(ListViewTest, SettingsSetTogetherSortOnce)
{
    fill({"t"}, {{"b"}, {"c"}, {"a"}});
    show();
    // Attached after the rows are filled and shown, so that only changes made by the settings are
    // counted.
    QSignalSpy layouts(list.model(), &QAbstractItemModel::layoutChanged);
    list.setSorted(True);
    list.setSortOrder(1);
    list.setSortKey(0);
    // The three settings are made before any events run, and together they may cause only one new
    // layout.
    QCoreApplication::processEvents();
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(column(0), QStringList({"c", "b", "a"}));
}

TEST_F(ListViewTest, SelectOnlySelectsThesePositionsAlone)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({QString::number(i), QStringLiteral("x")});
    fill({"n", "x"}, rows);
    show();

    // Positions count from 0. They mix runs with a single row, and since the texts are the row
    // numbers, the expected result reads the same as the input.
    list.selectOnly({2, 3, 4, 9, 15, 16});
    EXPECT_EQ(selectedTexts(), QStringList({"2", "3", "4", "9", "15", "16"}));
    EXPECT_EQ(viewSelection(), selectedTexts());

    list.selectOnly({0});  // unselects the rest
    EXPECT_EQ(selectedTexts(), QStringList({"0"}));
    EXPECT_EQ(viewSelection(), QStringList({"0"}));
}

TEST_F(ListViewTest, SearchByPatternItemByItemSelectsTheMatches)
{
    // The search's loop: trim the first column, match, select or unselect.
    fill({"name"}, {{" abc "}, {"Abc"}, {"abd"}, {"xab"}, {"ab"}, {QString::fromUtf16(u"ab\u00e9")}});
    show();
    // "Abc" does not match because of its capital, so selecting it beforehand shows that the loop
    // also unselects.
    list.ListItems().Item(2).setSelected(True);
    const LikePattern pattern(QStringLiteral("ab*"));
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        ListItem item = list.ListItems().Item(i);
        // Only the text being matched is trimmed: " abc " is selected, and the item keeps its
        // blanks.
        item.setSelected(toBoolean(pattern.matches(item.Text().trimmed())));
    }
    const QStringList expected = {" abc ", "abd", "ab", QString::fromUtf16(u"ab\u00e9")};
    EXPECT_EQ(selectedTexts(), expected);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewSelection(), expected);

    // The fast path finds the same rows.
    const auto found = list.findRows(0, [&](QStringView t) { return pattern.matches(t.trimmed()); });
    // Positions count from 0, so these are items 1, 3, 5 and 6 of the loop above.
    EXPECT_EQ(found, (std::vector<qsizetype>{0, 2, 4, 5}));
}

TEST_F(ListViewTest, SelectionFollowsRowsThroughASort)
{
    fill({"t"}, {{"d"}, {"a"}, {"c"}, {"b"}});
    show();
    list.selectOnly({0, 2});  // d, c
    list.setSorted(True);
    // Applies the sort before the pixels are read.
    list.sync();
    EXPECT_EQ(column(0), QStringList({"a", "b", "c", "d"}));
    // The selection belongs to the rows. Had it stayed at positions 0 and 2, "a" and "c" would be
    // selected now.
    EXPECT_EQ(viewSelection(), QStringList({"c", "d"}));
    EXPECT_EQ(selectedTexts(), QStringList({"c", "d"}));
}

TEST_F(ListViewTest, UserClicksReachTheFlagsAndTheSignals)
{
    fill({"name", "qty"}, {{"one", "1"}, {"two", "2"}, {"three", "3"}});
    list.setView(ListView::Report);
    show();
    QSignalSpy columnClicks(&list, &ListView::ColumnClick);
    QSignalSpy itemClicks(&list, &ListView::ItemClick);
    QSignalSpy mouseDowns(&list, &ListView::MouseDown);

    platform::RecordView* tree = list.view();
    const QRect row1 = tree->visualRect(list.model()->index(1, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row1.center());
    ASSERT_EQ(itemClicks.count(), 1);
    EXPECT_EQ(itemClicks[0][0].value<ListItem>().Text(), QStringLiteral("two"));
    EXPECT_EQ(selectedTexts(), QStringList({"two"}));

    // With Ctrl the clicked row is added to the selection, and it counts as an item click too.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree->visualRect(list.model()->index(2, 0)).center());
    EXPECT_EQ(selectedTexts(), QStringList({"two", "three"}));

    const QPoint at = tree->visualRect(list.model()->index(0, 1)).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::ShiftModifier, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::ShiftModifier, at);
    // The two left clicks before this also raised MouseDown, so the right press is the third and
    // has index 2.
    ASSERT_EQ(mouseDowns.count(), 3);
    EXPECT_EQ(mouseDowns[2][0].value<std::int16_t>(), RightButton);
    EXPECT_EQ(mouseDowns[2][1].value<std::int16_t>(), ShiftMask);
    // The press was made in viewport coordinates, but the signal reports a place in the whole
    // list, header included, and in twips at 15 to a pixel.
    const QPoint inList = tree->viewport()->mapTo(&list, at);
    EXPECT_FLOAT_EQ(mouseDowns[2][2].toFloat(), float(inList.x() * 15));
    EXPECT_FLOAT_EQ(mouseDowns[2][3].toFloat(), float(inList.y() * 15));
    EXPECT_EQ(itemClicks.count(), 2);  // the right button is no item click

    QHeaderView* header = tree->header();
    // The middle of the second section, away from the dividers, where a press would begin a
    // resize.
    const QPoint qty(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qty);
    ASSERT_EQ(columnClicks.count(), 1);
    // The signal counts columns from 1, so the header's section 1 arrives as 2.
    EXPECT_EQ(columnClicks[0][0].toInt(), 2);
    EXPECT_EQ(columnClicks[0][1].toString(), QStringLiteral("qty"));

    // A right press on a header is the list's MouseDown too (the quick-query menu opens there).
    const int downsBefore = mouseDowns.count();
    QTest::mousePress(header->viewport(), Qt::RightButton, {}, qty);
    QTest::mouseRelease(header->viewport(), Qt::RightButton, {}, qty);
    ASSERT_EQ(mouseDowns.count(), downsBefore + 1);
    EXPECT_EQ(mouseDowns.last()[0].value<std::int16_t>(), RightButton);
    EXPECT_FLOAT_EQ(mouseDowns.last()[3].toFloat(), float(header->viewport()->mapTo(&list, qty).y() * 15));

    // A click sorts nothing by itself: the handler sets the list's sorting.
    EXPECT_EQ(column(0), QStringList({"one", "two", "three"}));
    list.setSorted(True);
    list.setSortKey(1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qty);
    // The indicator shows the list's own key and order, and the click on the sorted column must
    // not turn it round.
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(ListViewTest, MouseAndKeysSelectThroughTheRowFlags)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({QString::number(i)});
    fill({"n"}, rows);
    list.setView(ListView::Report);
    show();
    platform::RecordView* view = list.view();
    // Looks the rectangle up on each call, since the view may have scrolled in between.
    const auto at = [&](int position) { return view->visualRect(list.model()->index(position, 0)).center(); };

    // A search's selection is replaced by a plain click, not added to.
    list.selectMatchingUtf8(0, [](std::string_view t) { return t.ends_with('7'); });
    // 37 lies below the rows that fit in the window, so the search must set flags for rows that
    // are not drawn.
    EXPECT_EQ(selectedTexts(), QStringList({"7", "17", "27", "37"}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(2));
    EXPECT_EQ(selectedTexts(), QStringList({"2"}));

    // Shift extends from the row clicked last; a second Shift+click replaces that extension.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(5));
    EXPECT_EQ(selectedTexts(), QStringList({"2", "3", "4", "5"}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(3));
    // The range still starts at 2, the row of the last plain click, so it shrinks to 2 and 3.
    EXPECT_EQ(selectedTexts(), QStringList({"2", "3"}));
    // Ctrl toggles one row and keeps the rest.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
    EXPECT_EQ(selectedTexts(), QStringList({"3"}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(8));
    // Row 8 was off and is added, while 3 stays: Ctrl changes only the clicked row.
    EXPECT_EQ(selectedTexts(), QStringList({"3", "8"}));
    EXPECT_EQ(viewSelection(), selectedTexts());
    // A right click on a selected row keeps the selection; a left click selects it alone.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at(3));
    EXPECT_EQ(selectedTexts(), QStringList({"3", "8"}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(8));
    EXPECT_EQ(selectedTexts(), QStringList({"8"}));

    // Keys move the current row and select it; Shift+Down extends; Ctrl+A takes every row.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    // The last click left row 8 current, so Down goes to 9 and the selection moves with it.
    EXPECT_EQ(selectedTexts(), QStringList({"9"}));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedTexts(), QStringList({"9", "10"}));
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list.model()->selectedCount(), 40);
    QTest::keyClick(view, Qt::Key_End);
    // End drops the forty rows chosen with Ctrl+A and selects the last row alone.
    EXPECT_EQ(selectedTexts(), QStringList({"39"}));
    // viewSelection() leaves out rows that are off the screen, so finding "39" there proves that
    // the view scrolled.
    EXPECT_EQ(viewSelection(), QStringList({"39"})) << "the view scrolled to the last row and draws it selected";
}

TEST_F(ListViewTest, DoubleClickOnADividerFitsTheColumnToTheRowsOnTheScreen)
{
    std::vector<QStringList> rows;
    // Row 1 holds a long text that is on the screen, and row 150 a longer one far below it.
    for (int i = 0; i < 200; ++i)
        rows.push_back({QString::number(i), i == 1 ? QStringLiteral("a long text on the first screen of this list")
                                            : i == 150 ? QStringLiteral("a far longer text that lies well below the first screen of rows")
                                                       : QStringLiteral("x")});
    fill({"n", "text"}, rows);
    list.setView(ListView::Report);
    show();
    QHeaderView* header = list.header();
    const QFontMetrics metrics(list.font());
    // One pixel inside the right edge of the second section, close enough to the divider for the
    // header to take it as one.
    const QPoint divider(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
    // The two limits together show which rows were measured: wide enough for row 1, yet narrower
    // than row 150 would need.
    EXPECT_GE(header->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("a long text on the first screen of this list")));
    EXPECT_LT(header->sectionSize(1),
              metrics.horizontalAdvance(QStringLiteral("a far longer text that lies well below the first screen of rows")));
}

TEST_F(ListViewTest, ErrorInAHandlerShowsTheBoxAndEndsTheAction)
{
    // Set up before the click, so that the message box is recorded and can be read back without
    // waiting for a user.
    ScriptedDesktop desktop;
    fill({"name"}, {{"one"}});
    list.setView(ListView::Report);
    show();
    // The error is thrown in the middle of a mouse event. It has to be caught before it reaches
    // Qt's event handling, which does not support exceptions passing through it.
    QObject::connect(&list, &ListView::ColumnClick, [](int, const QString&) { throw Error(91, "Object variable or With block variable not set"); });
    QHeaderView* header = list.view()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionSize(0) / 2, header->height() / 2));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    // The title of the box is the error number as text.
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("91"));
    EXPECT_EQ(desktop.lastBox().icon, MsgIcon::Critical);
}

TEST_F(ListViewTest, FontSizeAppliesToHeadersAndRows)
{
    fill({"name"}, {{"one"}});
    // The sizes go up and down again. The header is a widget with a font of its own, so it is
    // checked apart from the rows.
    for (double size : {8.0, 12.0, 10.0}) {
        list.setFontSize(size);
        EXPECT_DOUBLE_EQ(list.FontSize(), size);
        EXPECT_DOUBLE_EQ(list.view()->font().pointSizeF(), size);
        EXPECT_DOUBLE_EQ(list.view()->header()->font().pointSizeF(), size);
    }
}

TEST(ListViewPlacement, MoveIsInTwips)
{
    QWidget parent;
    auto* list = new ListView(&parent);
    // At 15 twips to a pixel this is 120 / 15 = 8, 1200 / 15 = 80, 1500 / 15 = 100 and 3000 / 15 =
    // 200.
    list->Move(120, 1200, 1500, 3000);
    EXPECT_EQ(list->geometry(), QRect(8, 80, 100, 200));
    // Leaving out width and height keeps the present size, and only the position changes, to 300 /
    // 15 = 20 and 450 / 15 = 30.
    list->Move(300, 450);
    EXPECT_EQ(list->geometry(), QRect(20, 30, 100, 200));
}

} // namespace
