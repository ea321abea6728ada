/*
 * Lets the user choose a target for a list and passes the model on to ListExporter. A click on
 * Export runs exportClicked, which goes either to printList or through the file dialog to
 * exportToFile. The radio buttons are the only record of the choice: target() reads them and
 * setTarget() checks one. The window stays open after a file export and unloads after a successful
 * print. The model is borrowed through a plain pointer and may be null, in which case Export is
 * disabled.
 */
#include "exportdialog.h"

#include "listexporter.h"

#include "platform/desktop.h"
#include "platform/errorbox.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace tesmarin {

namespace {

// A title as a file name: characters that file systems refuse become "_".
QString fileNameOf(const QString& title, const char* suffix)
{
    // Only the title is cleaned, then the suffix is added: "Stock: A/B" with ".csv" gives "Stock_
    // A_B.csv", and a blank title gives "list.csv".
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("list");
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        if (refused.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name + QLatin1String(suffix);
}

} // namespace

ExportDialog::ExportDialog(const QAbstractItemModel* model, const QString& title, QWidget* parent)
    : platform::Form(parent),
      m_model(model),
      m_title(title),
      m_summary(new QLabel(this)),
      m_written(new QLabel(this)),
      m_csv(new QRadioButton(tr("&CSV file (comma-separated values)"), this)),
      m_html(new QRadioButton(tr("&HTML file"), this)),
      m_printer(new QRadioButton(tr("&Printer"), this)),
      m_export(new QPushButton(tr("&Export..."), this)),
      m_close(new QPushButton(tr("Close"), this))
{
    setCaption(title.isEmpty() ? tr("Export") : tr("Export - %1").arg(title));
    setWindowModality(Qt::ApplicationModal);

    // Counted once, here; the summary line does not follow rows that are added while the window is
    // open.
    const int rows = model ? model->rowCount() : 0;
    const int columns = model ? model->columnCount() : 0;
    m_summary->setText(model ? tr("%1 rows, %2 columns").arg(rows).arg(columns) : tr("No list is attached."));

    auto* group = new QGroupBox(tr("Export to"), this);
    auto* groupLayout = new QVBoxLayout(group);
    // The layout moves the three radio buttons into the group box; as children of one parent they
    // exclude each other.
    groupLayout->addWidget(m_csv);
    groupLayout->addWidget(m_html);
    groupLayout->addWidget(m_printer);
    auto* csvHelp = new QLabel(tr("CSV: a cell that begins with =, +, -, @, a tab or a carriage return gets a "
                                  "leading ' so that a spreadsheet shows it as text; numbers stay numbers."),
                               group);
    csvHelp->setObjectName(QStringLiteral("csvHelp"));
    csvHelp->setWordWrap(true);
    groupLayout->addWidget(csvHelp);
    m_csv->setChecked(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(group);
    layout->addWidget(m_written);
    layout->addLayout(buttons);

    m_written->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_written->hide();
    m_export->setDefault(true);
    m_export->setEnabled(model != nullptr);
    connect(m_export, &QPushButton::clicked, this, [this] { platform::userAction([this] { exportClicked(); }); });
    connect(m_close, &QPushButton::clicked, this, &ExportDialog::Unload);
}

ExportDialog::~ExportDialog() = default;

ExportDialog::Target ExportDialog::target() const
{
    if (m_html->isChecked())
        return Target::Html;
    if (m_printer->isChecked())
        return Target::Printer;
    return Target::Csv;
}

// Checking one button clears the others, so nothing has to be unchecked here.
void ExportDialog::setTarget(Target target)
{
    (target == Target::Html ? m_html : target == Target::Printer ? m_printer : m_csv)->setChecked(true);
}

void ExportDialog::exportClicked()
{
    if (!m_model)
        return;
    if (target() == Target::Printer) {
        printList();
        return;
    }
    const bool csv = target() == Target::Csv;
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Export"), QDir::home().filePath(fileNameOf(m_title, csv ? ".csv" : ".html")),
        csv ? tr("CSV files (*.csv);;All files (*)") : tr("HTML files (*.html *.htm);;All files (*)"));
    // An empty name means that the user cancelled the file dialog.
    if (fileName.isEmpty())
        return;
    // exportToFile asks target() again: the checked button decides the format, not the extension
    // the user typed.
    exportToFile(fileName);
}

// Enter on the number pad carries KeypadModifier, so that modifier is masked out below; Enter with
// Shift or Ctrl goes on to the base form.
void ExportDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Unload();
        return;
    }
    // As in a dialog: Enter presses the button that has the focus, otherwise Export.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // With the focus on a radio button the cast gives null, and Enter means Export. If the
        // button is disabled the key is still used up.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* button = focused ? focused : m_export;
        if (button->isEnabled())
            button->click();
        return;
    }
    platform::Form::keyPressEvent(event);
}

bool ExportDialog::exportToFile(const QString& fileName)
{
    if (!m_model)
        return false;
    // QSaveFile: an export that fails half-way leaves an earlier file as it was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        // The writers return nothing: QSaveFile remembers a failed write, and commit() then
        // returns false. Their last block goes out before they return, so commit() covers the
        // whole output.
        if (target() == Target::Html)
            ListExporter::writeHtml(*m_model, m_title, file);
        else
            ListExporter::writeCsv(*m_model, file);
        if (file.commit()) {
            // The window stays open with the line, so the user sees where the file is.
            m_written->setText(tr("Exported to %1").arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
            m_written->show();
            return true;
        }
    }
    // Reached when the file cannot be opened as well as when commit() fails; errorString() holds
    // the reason for either.
    platform::msgBox(tr("The list could not be written to %1:\n%2").arg(QDir::toNativeSeparators(fileName), file.errorString()),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation, Caption());
    return false;
}

// Uses m_model without a check; exportClicked, its only caller, has already ruled out null.
void ExportDialog::printList()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print %1").arg(m_title));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A successful print returns its page count, at least 1 even for a list without rows, so 0 can
    // only mean that painting did not start.
    if (ListExporter::print(*m_model, m_title, printer) == 0) {
        platform::msgBox(tr("The printer could not be started."), platform::MsgButtons::OK,
                         platform::MsgIcon::Exclamation, Caption());
        return;
    }
    Unload();
}

} // namespace tesmarin
