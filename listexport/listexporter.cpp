/*
 * Turns the display text of an item model into CSV, HTML or printed pages. writeCsv and writeHtml
 * walk the headers and then the rows, and send UTF-8 bytes through a BlockWriter to any QIODevice;
 * toCsv and toHtml run them over a memory buffer. csvField decides the quoting of each CSV value
 * with the help of readsAsFormula. print paints a table straight onto a paged device, with column
 * widths fixed before the first row is drawn. The model is only read.
 */
#include "listexporter.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tesmarin {

namespace {

QString headerText(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// index() without a parent addresses top-level cells, so the children in a tree model are left
// out. A value that has no text form becomes an empty string.
QString cellText(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// Output is gathered in blocks: a write per cell would dominate at a million rows.
class BlockWriter {
public:
    explicit BlockWriter(QIODevice& out) : m_out(out) { m_block.reserve(BlockSize + 4096); }
    // Sends the last, partly filled block; without it, output shorter than 65536 bytes would not
    // reach the device at all.
    ~BlockWriter() { flush(); }
    void append(const QByteArray& bytes)
    {
        m_block += bytes;
        if (m_block.size() >= BlockSize)
            flush();
    }
    // fromRawData wraps the text without a copy; its bytes are copied when they join the block.
    void append(const char* text) { append(QByteArray::fromRawData(text, int(qstrlen(text)))); }
    void flush()
    {
        if (!m_block.isEmpty())
            m_out.write(m_block);
        m_block.clear();
    }

private:
    static constexpr qsizetype BlockSize = 1 << 16;
    QIODevice& m_out;
    QByteArray m_block;
};

} // namespace

// A leading =, @, tab or carriage return settles it at once. After a sign the rest decides:
// "-12.50" and "+1e3" match the number pattern and give false, while "-A1" and a lone "-" give
// true.
bool ListExporter::readsAsFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r')
        return true;
    if (first != u'+' && first != u'-')
        return false;
    // A signed number as the list shows it (a negative price) stays a number.
    static const QRegularExpression number(QStringLiteral(R"(^[+-](\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    return !number.match(text).hasMatch();
}

QByteArray ListExporter::csvField(const QString& text)
{
    const bool formula = readsAsFormula(text);
    QByteArray bytes = text.toUtf8();
    // Searching the UTF-8 bytes is enough: these characters are ASCII, and no byte of a multi-byte
    // character can equal them.
    const bool quote = formula || bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quote)
        return bytes;
    // The apostrophe goes in before the outer quotes, so it is part of the value. For example
    // =A1&"x" becomes '=A1&"x", then '=A1&""x"", and finally "'=A1&""x""".
    if (formula)
        bytes.prepend('\'');
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

void ListExporter::writeCsv(const QAbstractItemModel& model, QIODevice& out)
{
    BlockWriter w(out);
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            w.append(",");
        w.append(csvField(headerText(model, c)));
    }
    w.append("\r\n");
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                w.append(",");
            w.append(csvField(cellText(model, r, c)));
        }
        w.append("\r\n");
    }
}

QByteArray ListExporter::toCsv(const QAbstractItemModel& model)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The BlockWriter inside writeCsv is destroyed as the call returns, which flushes it, so bytes
    // is complete here.
    writeCsv(model, buffer);
    return bytes;
}

void ListExporter::writeHtml(const QAbstractItemModel& model, const QString& title, QIODevice& out)
{
    BlockWriter w(out);
    const QByteArray escapedTitle = title.toHtmlEscaped().toUtf8();
    w.append("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    w.append(escapedTitle);
    // pre-wrap keeps line breaks and repeated blanks inside a cell, which HTML would otherwise
    // fold into one blank.
    w.append("</title>\n<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px;"
             "white-space:pre-wrap}th{background:#eee}</style>\n</head>\n<body>\n<h1>");
    w.append(escapedTitle);
    w.append("</h1>\n<table>\n<thead>\n<tr>");
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        w.append("<th>");
        w.append(headerText(model, c).toHtmlEscaped().toUtf8());
        w.append("</th>");
    }
    w.append("</tr>\n</thead>\n<tbody>\n");
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        w.append("<tr>");
        for (int c = 0; c < columns; ++c) {
            w.append("<td>");
            w.append(cellText(model, r, c).toHtmlEscaped().toUtf8());
            w.append("</td>");
        }
        w.append("</tr>\n");
    }
    w.append("</tbody>\n</table>\n</body>\n</html>\n");
}

QByteArray ListExporter::toHtml(const QAbstractItemModel& model, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeHtml(model, title, buffer);
    return bytes;
}

// Returns the number of pages, or 0 when the painter cannot start on the device. A list without
// rows still gives one page with the title, the header row and the page number.
int ListExporter::print(const QAbstractItemModel& model, const QString& title, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;

    const int columns = model.columnCount();
    const int rows = model.rowCount();
    const QRectF page(0, 0, device.width(), device.height());

    QFont titleFont = painter.font();
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    QFont headerFont = painter.font();
    headerFont.setPointSizeF(9);
    headerFont.setBold(true);
    QFont bodyFont = painter.font();
    bodyFont.setPointSizeF(9);

    // Measured for the device, so that point sizes come out in its own pixels, the unit that page
    // uses.
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF headerMetrics(headerFont, &device);
    const QFontMetricsF bodyMetrics(bodyFont, &device);
    const qreal pad = bodyMetrics.averageCharWidth() / 2;
    const qreal lineHeight = std::max(headerMetrics.height(), bodyMetrics.height()) + pad;

    // Widths from the headers and a sample of the rows: measuring every cell of a long
    // list would cost more than printing it.
    std::vector<qreal> widths(std::size_t(std::max(columns, 0)), 0);
    // No column starts out wider than a third of the page, so one long text cannot crowd out the
    // others. On a page 900 wide the cap is 300; four columns at the cap make 1200, and the scale
    // of 0.75 below brings each to 225.
    const qreal cap = page.width() / 3;
    const int sample = std::min(rows, 200);
    for (int c = 0; c < columns; ++c) {
        qreal w = headerMetrics.horizontalAdvance(headerText(model, c));
        for (int r = 0; r < sample; ++r)
            w = std::max(w, bodyMetrics.horizontalAdvance(cellText(model, r, c)));
        widths[std::size_t(c)] = std::min(w + 2 * pad, cap);
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    // Too wide for the page: every column gives up the same share.
    if (total > page.width()) {
        const qreal scale = page.width() / total;
        for (qreal& w : widths)
            w *= scale;
    }

    int pageNumber = 1;
    qreal y = 0;
    // Draws at the shared y and then moves it down by one line, so rows have to be drawn in order
    // from the top. Text wider than its cell, less the padding on both sides, is cut with an
    // ellipsis.
    auto drawRow = [&](const QFont& font, auto textOf) {
        painter.setFont(font);
        qreal x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(x, y, widths[std::size_t(c)], lineHeight);
            painter.drawRect(cell);
            const QString text = textOf(c);
            // One line per cell; line breaks inside a value print as blanks.
            QString line = text;
            line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(font, &device).elidedText(line, Qt::ElideRight, cell.width() - 2 * pad));
            x += widths[std::size_t(c)];
        }
        y += lineHeight;
    };
    auto footer = [&] {
        painter.setFont(bodyFont);
        painter.drawText(QRectF(0, page.height() - lineHeight, page.width(), lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(pageNumber));
    };
    // Resets y, so it must run first on each page. The title takes space only on the first page;
    // the header row is repeated on every page.
    auto pageHead = [&](bool withTitle) {
        y = 0;
        if (withTitle && !title.isEmpty()) {
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, 0, page.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
            y += titleMetrics.height() + pad * 2;
        }
        drawRow(headerFont, [&](int c) { return headerText(model, c); });
    };

    pageHead(true);
    // The footer fills the last line, and half a line stays free above it. With a height of 1000
    // and lines of 20 the footer starts at 980 and bottom is 970: a row at y = 950 still fits, one
    // at 951 goes to the next page.
    const qreal bottom = page.height() - lineHeight * 1.5;
    for (int r = 0; r < rows; ++r) {
        if (y + lineHeight > bottom) {
            // The footer comes first: after newPage() the painter draws on the next page, and
            // pageNumber must still be that of the page being closed.
            footer();
            device.newPage();
            ++pageNumber;
            pageHead(false);
        }
        drawRow(bodyFont, [&](int c) { return cellText(model, r, c); });
    }
    // The loop numbers only the pages that filled up; the last page, or the only one, gets its
    // number here.
    footer();
    painter.end();
    return pageNumber;
}

} // namespace tesmarin
