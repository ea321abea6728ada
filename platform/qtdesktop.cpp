#include "qtdesktop.h"

#include "errorbox.h"
#include "form.h"
#include "menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

QMessageBox::StandardButton standardButton(MsgResult answer)
{
    switch (answer) {
    case MsgResult::OK:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Abort:
        return QMessageBox::Abort;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Ignore:
        return QMessageBox::Ignore;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

Qt::CursorShape cursorOf(int pointer)
{
    // The environment's MousePointer constants.
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 4: return Qt::SizeAllCursor;      // icon
    case 5: return Qt::SizeAllCursor;      // size
    case 6: return Qt::SizeBDiagCursor;    // size NE SW
    case 7: return Qt::SizeVerCursor;      // size N S
    case 8: return Qt::SizeFDiagCursor;    // size NW SE
    case 9: return Qt::SizeHorCursor;      // size W E
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;        // hourglass
    case 12: return Qt::ForbiddenCursor;   // no drop
    case 13: return Qt::BusyCursor;        // arrow and hourglass
    case 14: return Qt::WhatsThisCursor;   // arrow and question mark
    case 15: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

// Builds the entries of `element` into `menu` again. Sub-menus are filled when they open,
// after their title's Click has run, so that a handler that changes the entries (or loads
// new ones) is shown what it did.
void fillMenu(QMenu* menu, Menu* element, QPointer<Menu>* chosen)
{
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete old;
    menu->clear();

    for (Menu* child : element->children()) {
        if (child->Visible() == False)
            continue;
        if (child->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        const bool enabled = child->Enabled() != False;
        if (child->hasSubMenu()) {
            QMenu* sub = menu->addMenu(child->Caption());
            sub->setEnabled(enabled);
            QPointer<Menu> title(child);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, title, chosen] {
                if (!title)
                    return;
                userAction([&] { title->click(); });
                if (title)
                    fillMenu(sub, title, chosen);
            });
            // Filled now as well: an empty sub-menu would not open at all.
            fillMenu(sub, child, chosen);
            continue;
        }
        // The shortcut is display text only: a registered shortcut would run the item a
        // second time beside the owner's key handling.
        QString text = child->Caption();
        if (!child->ShortcutText().isEmpty())
            text += QLatin1Char('\t') + child->ShortcutText();
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        if (child->Checked() != False) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QPointer<Menu> item(child);
        QObject::connect(action, &QAction::triggered, menu, [item, chosen] { *chosen = item; });
    }
}

} // namespace

QtDesktop::QtDesktop() = default;

// Held statically: by the time it goes the application (and its cursor stack) may be gone.
QtDesktop::~QtDesktop() = default;

MsgResult QtDesktop::messageBox(const MessageBoxRequest& request)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(iconOf(request.icon));

    const std::vector<MsgResult> answers = buttonsOf(request.buttons);
    QMessageBox::StandardButtons standard;
    for (MsgResult answer : answers)
        standard |= standardButton(answer);
    box.setStandardButtons(standard);
    const std::size_t defaultIndex = request.defaultButton >= 0 && std::size_t(request.defaultButton) < answers.size()
        ? std::size_t(request.defaultButton)
        : 0;
    box.setDefaultButton(standardButton(answers[defaultIndex]));

    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (MsgResult answer : answers) {
        if (standardButton(answer) == clicked)
            return answer;
    }
    // Closed without a button: the box's way of cancelling.
    if (std::find(answers.begin(), answers.end(), MsgResult::Cancel) != answers.end())
        return MsgResult::Cancel;
    return answers.size() == 1 ? answers.front() : answers.back();
}

QString QtDesktop::inputBox(const InputBoxRequest& request)
{
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::popupMenu(Menu& menu, const QPoint& globalPos)
{
    QPointer<Menu> chosen;
    {
        QMenu popup(dialogParent());
        fillMenu(&popup, &menu, &chosen);
        popup.exec(globalPos);
    }
    // The chosen item runs once the menu has gone, as a choice in the environment does.
    if (chosen)
        userAction([&] { chosen->click(); });
}

void QtDesktop::runModal(Form& form)
{
    if (!form.isLoaded())
        return;
    if (form.windowModality() != Qt::ApplicationModal) {
        const bool visible = form.isVisible();
        if (visible)
            form.hide();
        form.setWindowModality(Qt::ApplicationModal);
        if (visible)
            form.show();
    }
    QEventLoop loop;
    QObject::connect(&form, &Form::Unloaded, &loop, &QEventLoop::quit);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Showing it again may have run code that unloaded it already.
    if (form.isLoaded())
        loop.exec(QEventLoop::DialogExec);
}

void QtDesktop::setMousePointer(int pointer)
{
    Desktop::setMousePointer(pointer);
    if (!qApp)
        return;
    if (pointer == DefaultPointer) {
        if (m_cursorOverridden)
            QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
        return;
    }
    const QCursor cursor(cursorOf(pointer));
    if (m_cursorOverridden)
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
    m_cursorOverridden = true;
}

} // namespace platform
