#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;
class QToolButton;

// Asks which worksheets of a workbook to take, all checked at first; OK needs at
// least one.
class ExcelWorksheetsDialog : public QDialog
{
    Q_OBJECT

public:
    ExcelWorksheetsDialog(QWidget *parent, const QStringList &items, const QString &labelSuffix);

    // In list order.
    QStringList checkedSheetNames() const;

    QListWidget *listWidget() const { return m_listWidget; }
    QToolButton *selectAllButton() const { return m_selectAllButton; }
    QToolButton *unselectAllButton() const { return m_unselectAllButton; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

protected slots:
    void onChanged();
    void onSelectAll();
    void onUnselectAll();

private:
    void checkAll(bool checked);

    QToolButton *m_selectAllButton;
    QToolButton *m_unselectAllButton;
    QListWidget *m_listWidget;
    QDialogButtonBox *m_buttonBox;
};
