#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TextEditDlg;
}

// A text to edit or, read-only, to read, in a plain modal dialog.
class TextEditDlg : public QDialog
{
    Q_OBJECT

public:
    TextEditDlg(QWidget *parent, const QString &title, const QString &text, bool readOnly);
    ~TextEditDlg() override;

    QString text() const;

private:
    std::unique_ptr<Ui::TextEditDlg> m_ui;
};
