#pragma once

#include <QDialog>
#include <QPointer>

class DataTableModel;
class QDialogButtonBox;
class QHBoxLayout;
class QModelIndex;
class QPlainTextEdit;
class QToolButton;

// One cell's whole value, with its length, optional whitespace symbols, copying
// and buttons that step to the neighbouring cells. It reads the table live: when
// the table changes it shows the cell at the same place, or the nearest one left
// when the table shrank.
class ValueDialog : public QDialog
{
    Q_OBJECT

public:
    ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &index);
    ~ValueDialog() override;

    int row() const { return m_row; }
    int column() const { return m_column; }

public slots:
    void onCopy();
    void onPopulateText();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onScrollTop();
    void onScrollUp();
    void onScrollDown();
    void onScrollBottom();
    void onUpdateDataScrollButtons();

private:
    void moveTo(int row, int column);
    QToolButton *addButton(const QString &name, const QString &icon, const QString &toolTip);

    QHBoxLayout *m_buttonLayout;
    QToolButton *m_copyButton;
    QToolButton *m_showWhitespaceButton;
    QToolButton *m_scrollXLeftButton;
    QToolButton *m_scrollLeftButton;
    QToolButton *m_scrollRightButton;
    QToolButton *m_scrollXRightButton;
    QToolButton *m_scrollTopButton;
    QToolButton *m_scrollUpButton;
    QToolButton *m_scrollDownButton;
    QToolButton *m_scrollBottomButton;
    QPlainTextEdit *m_textEdit;
    QDialogButtonBox *m_buttonBox;

    QPointer<DataTableModel> m_model;
    int m_row;
    int m_column;
    QString m_value;
};
