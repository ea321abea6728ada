#pragma once

#include "platform/twipsgeometry.h"
#include "platform/types.h"

#include <QPlainTextEdit>
#include <QString>

#include <cstdint>

namespace platform {

// A text box. Single-line unless MultiLine is on: then it wraps at word boundaries
// and Enter starts a new line. Neither shows scroll bars. SelStart and SelLength count
// characters, a line break as one.
class TextBox : public QPlainTextEdit, public TwipsGeometry<TextBox> {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(std::int16_t MultiLine READ MultiLine WRITE setMultiLine)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)

public:
    explicit TextBox(QWidget* parent = nullptr);

    // The characters as the box holds them, a line break as "\n"; unlike toPlainText(),
    // a no-break space stays one.
    QString Text() const;
    // Replaces the text; the caret goes to the start, nothing selected.
    void setText(const QString& text);
    Boolean MultiLine() const { return m_multiLine; }
    void setMultiLine(Boolean multiLine);

    // The selection's start (the caret when nothing is selected). Setting it moves the
    // caret there and selects nothing; a value beyond the text goes to its end. A
    // negative value throws 380 "Invalid property value".
    int SelStart() const;
    void setSelStart(int start);
    // Selects `length` characters from SelStart (clipped to the text's end); a
    // negative value throws 380.
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const { return textCursor().selectedText(); }

signals:
    // The text box has received the focus (the selection may be set inside the handler).
    void GotFocus();
    void LostFocus();
    // After every change of the text, by the user or by code.
    void Change();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void applyMode();

    Boolean m_multiLine = False;
};

} // namespace platform
