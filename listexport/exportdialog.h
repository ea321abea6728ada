#pragma once

#include "platform/form.h"

#include <QString>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tesmarin {

// The export control's own window: choose CSV, HTML or the printer, then Export.
// Files are chosen in the file dialog and written whole or not at all; the printer in
// the print dialog, where "Print to File" (PDF) works too. Shown modally through the
// desktop; the list must outlive the window.
class ExportDialog : public platform::Form {
    Q_OBJECT

public:
    ExportDialog(const QAbstractItemModel* model, const QString& title, QWidget* parent = nullptr);
    ~ExportDialog() override;

    enum class Target { Csv, Html, Printer };
    Target target() const;
    void setTarget(Target target);

    // Writes the list to `fileName` as the chosen file kind and shows a line that says
    // where it went; false after telling the user why it could not.
    bool exportToFile(const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void exportClicked();
    void printList();

    const QAbstractItemModel* m_model;
    QString m_title;
    QLabel* m_summary;
    QLabel* m_written;  // where the last export went
    QRadioButton* m_csv;
    QRadioButton* m_html;
    QRadioButton* m_printer;
    QPushButton* m_export;
    QPushButton* m_close;
};

} // namespace tesmarin
