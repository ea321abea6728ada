/*
 * Adapts QPlainTextEdit to a text box whose caret and selection are plain character positions.
 * Reads and writes of the selection go through a copy of the text cursor, which has to be set back
 * to take effect. The MultiLine flag governs wrapping, the Enter key and how pasted line breaks
 * are treated.
 */
#include "textbox.h"

#include "platform/error.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTextCursor>

#include <algorithm>

namespace platform {

namespace {

// This is also the last valid caret position: for "abc" the document counts 4, which gives 3.
int textLength(const QPlainTextEdit* edit)
{
    // The document counts a closing paragraph separator that the text does not hold.
    return std::max(0, edit->document()->characterCount() - 1);
}

} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::Change);
    applyMode();
}

QString TextBox::Text() const
{
    // Each separator is replaced by one character, so positions in the returned string agree with
    // SelStart and SelLength.
    QString text = document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

void TextBox::setText(const QString& text)
{
    setPlainText(text);
}

void TextBox::setMultiLine(Boolean multiLine)
{
    // Any value other than False is stored as True, which the comparisons with True elsewhere rely
    // on.
    m_multiLine = toBoolean(multiLine != False);
    applyMode();
}

void TextBox::applyMode()
{
    if (m_multiLine == True) {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    } else {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setWordWrapMode(QTextOption::NoWrap);
    }
}

int TextBox::SelStart() const
{
    return textCursor().selectionStart();
}

void TextBox::setSelStart(int start)
{
    if (start < 0)
        throw Error::invalidPropertyValue();
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(start, textLength(this)));
    setTextCursor(cursor);
}

int TextBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextBox::setSelLength(int length)
{
    if (length < 0)
        throw Error::invalidPropertyValue();
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    // The first move drops the old selection and sets the anchor, the second drags the caret away
    // from it. In "hello" with start 3 and length 10 the end is min(13, 5) = 5, so "lo" is
    // selected.
    cursor.setPosition(start);
    cursor.setPosition(std::min(start + length, textLength(this)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    // The base class handles the focus first, so a selection set in the GotFocus handler comes
    // last.
    QPlainTextEdit::focusInEvent(event);
    emit GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit LostFocus();
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    // A single-line box leaves Enter to the window (its default button, say).
    if (m_multiLine != True && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // An ignored key event is passed on to the parent widget.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (m_multiLine == True || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    // The pair is replaced first so that a Windows line break becomes one space: "a\r\nb" gives "a
    // b", with no carriage return left over.
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    insertPlainText(text);
}

} // namespace platform
