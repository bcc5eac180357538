#pragma once

#include "core/dataset.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class ColorButton;
class DataTableView;
class DiffsOverview;
class Node;
class NodeColumnComboBox;
class ProgressStrip;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// The tables of two items side by side, aligned row by row (by row number or by
// the values of a key column on each side), with every differing cell, every row
// on one side only and every column on one side only or named differently marked
// in the difference colour, and the numbers of rows and columns with differences.
// A strip beside the left table shows where the differences lie; buttons step
// from difference to difference; the tables can scroll together; the sides can be
// swapped. The items are only read: the dialog compares copies of their tables,
// taken anew at every comparison.
class CompareDatasetsDialog : public QDialog
{
    Q_OBJECT

public:
    // nodes holds at least two up-to-date items; the first two are compared, the
    // one further left (or, at the same x, higher up) on the left.
    CompareDatasetsDialog(QWidget *parent, const QList<Node *> &nodes);
    ~CompareDatasetsDialog() override;

    void compare();
    void updateItemLabels();
    // Closing ends the work under way.
    void done(int result) override;

    DataTableView *leftView() const { return m_leftDataTableView; }
    DataTableView *rightView() const { return m_rightDataTableView; }
    Node *leftNode() const;
    Node *rightNode() const;

protected slots:
    void onChangeCompareBy();
    void onLeftKeyColumnChanged();
    void onRightKeyColumnChanged();
    void onSortByKeyChanged();
    void onCaseSensitiveChanged();
    void onScrollTop();
    void onNextRowDiff();
    void onNextDiff();
    void onPrevDiff();
    void onPrevRowDiff();
    void onScrollBottom();
    void onLeftVertScroll();
    void onLeftHorizScroll();
    void onRightVertScroll();
    void onRightHorizScroll();
    void onSyncVert();
    void onSyncHoriz();
    void onChangeColor(const QColor &color);
    void onLeftViewCurrentRowChange();
    void onSwap();

private:
    void buildForm();
    void runComparison();
    bool alignByRowNumber(QSet<int> &leftFillers, QSet<int> &rightFillers);
    bool alignByKeys(QSet<int> &leftFillers, QSet<int> &rightFillers);
    bool markDifferences(const QSet<int> &leftFillers, const QSet<int> &rightFillers, int *rowDifferences,
                         int *columnDifferences);
    void goToMark(int which);
    void syncVertical(bool fromLeft);
    void syncHorizontal(bool fromLeft);

    bool m_syncingScroll = false;
    QPointer<Node> m_leftNode;
    QPointer<Node> m_rightNode;
    Dataset m_leftDataset;
    Dataset m_rightDataset;

    QComboBox *m_compareByComboBox;
    QCheckBox *m_sortByKeyCheckBox;
    QCheckBox *m_caseSensitiveCheckBox;
    QLabel *m_numRowDifferencesLabel;
    QLabel *m_numColDifferencesLabel;
    QLabel *m_leftItemLabel;
    QLabel *m_leftKeyLabel;
    NodeColumnComboBox *m_leftKeyComboBox;
    QLabel *m_rightItemLabel;
    QLabel *m_rightKeyLabel;
    NodeColumnComboBox *m_rightKeyComboBox;
    DiffsOverview *m_diffsOverview;
    DataTableView *m_leftDataTableView;
    DataTableView *m_rightDataTableView;
    QToolButton *m_scrollTopButton;
    QToolButton *m_scrollPrevDiffRowButton;
    QToolButton *m_scrollPrevDiffButton;
    QToolButton *m_scrollNextDiffButton;
    QToolButton *m_scrollNextDiffRowButton;
    QToolButton *m_scrollBottomButton;
    QToolButton *m_swapButton;
    QCheckBox *m_syncVertScrollCheckBox;
    QCheckBox *m_syncHorizScrollCheckBox;
    ColorButton *m_colorButton;
    ProgressStrip *m_progress;
};
