#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class RenameColumnsTableWidget;

// The shape shared by the dialogs that change every new name of the rename table:
// a live preview of how many names would change, with one example, and Apply,
// which changes the table and leaves the dialog open. The table then stores the
// names through the rename editor; the dialog never touches the option itself.
class ColumnNamesDialog : public QDialog
{
    Q_OBJECT
public:
    ~ColumnNamesDialog() override;

    QSize sizeHint() const override;

protected:
    ColumnNamesDialog(RenameColumnsTableWidget *table, const char *geometryKey);

    // The number of names the options would change; with apply, change them.
    virtual int changeNames(bool apply, QString *example) = 0;
    // Once the form is built: the first preview, Apply wired and the geometry restored.
    void finishSetUp(QDialogButtonBox *buttons, QLabel *results);

    RenameColumnsTableWidget *table() const { return m_table; }

protected slots:
    void onApply();
    void onEdited();

private:
    RenameColumnsTableWidget *m_table; // the parent
    const char *m_geometryKey;
    QDialogButtonBox *m_buttons = nullptr;
    QLabel *m_results = nullptr;
};
