#pragma once

#include "core/columnref.h"
#include "parameters/parameterwidget.h"

#include <QWidget>

#include <memory>

class QToolButton;
class ReorderListWidget;
class ToolButtonRow;

// The editor of a ReorderColumns option: the upstream columns in their new order,
// put into place by dragging, by the move buttons or by sorting the names. It
// stores the whole order as column references; columns added upstream later come
// at the end.
class ReorderColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT
public:
    ReorderColumnsParameterWidget(QWidget *parent, Parameter *parameter);
    ~ReorderColumnsParameterWidget() override;

    void loadFromParameter() override;
    // While a mouse button is held: a drag is under way.
    bool isPopupVisible() const override;
    void updateIcons() override;
    QVariant value() const override;

    ReorderListWidget *list() const { return m_list; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onMoveTop();
    void onMoveUp();
    void onMoveDown();
    void onMoveBottom();
    void onSortAscending();
    void onSortDescending();
    void onReset();
    void onUpdateButtonStatus();

private:
    QList<int> selectedRows() const;
    // Returns the references of the columns the source offers.
    QList<ColumnRef> fillList(const QVariant &order);
    void selectRows(const QList<int> &rows);
    void finishChange();
    void onRowsMoved();

    std::unique_ptr<ToolButtonRow> m_buttons;
    QToolButton *m_moveTopButton;
    QToolButton *m_moveUpButton;
    QToolButton *m_moveDownButton;
    QToolButton *m_moveBottomButton;
    QToolButton *m_sortAscendingButton;
    QToolButton *m_sortDescendingButton;
    QToolButton *m_resetButton;
    ReorderListWidget *m_list;
    // The stored order when the editor was built; Reset goes back to it.
    QVariant m_initialValue;
    // What Reset gives with the columns of the last load: Reset is offered only
    // while the order differs from it.
    QVariant m_resetValue;
    // The source offered no columns at load: nothing is stored.
    bool m_readOnly = true;
    bool m_movePending = false;
};
