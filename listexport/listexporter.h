#pragma once

#include <QByteArray>
#include <QString>

class QAbstractItemModel;
class QIODevice;
class QPagedPaintDevice;

namespace tesmarin {

// Writes a list (the horizontal headers and the display text of every cell of a
// flat model, rows in the model's order) as a file or a printout under a title.
// Works on any QAbstractItemModel, so it can be used without a window.
class ListExporter {
public:
    // RFC 4180: UTF-8 without a byte-order mark, CRLF after every record, the header
    // texts as the first record. A field holding a comma, a double quote, CR or LF is
    // quoted and its quotes doubled. A text that a spreadsheet would run as a formula
    // (see readsAsFormula) is quoted with a leading apostrophe, so it shows as text. The
    // title is no part of the data.
    static void writeCsv(const QAbstractItemModel& model, QIODevice& out);
    static QByteArray toCsv(const QAbstractItemModel& model);

    // A UTF-8 HTML 5 document: the title as <title> and <h1>, then one table with the
    // headers in <thead>. Every text is escaped.
    static void writeHtml(const QAbstractItemModel& model, const QString& title, QIODevice& out);
    static QByteArray toHtml(const QAbstractItemModel& model, const QString& title);

    // Prints the title, then the headers and the rows in a grid, page after page, each
    // page with the headers repeated and a page number. Columns share the page width in
    // proportion to their widest text (capped, so one long column cannot squeeze the
    // others out). Returns the number of pages, or 0 when the painter could not start.
    static int print(const QAbstractItemModel& model, const QString& title, QPagedPaintDevice& device);

    // One CSV field as RFC 4180 wants it, a formula guarded.
    static QByteArray csvField(const QString& text);
    // Whether a spreadsheet would take `text` as a formula: it begins with "=", "+", "-",
    // "@", a tab or CR, and is no signed number ("-3.5" and "+1E3" stay numbers).
    static bool readsAsFormula(const QString& text);
};

} // namespace tesmarin
