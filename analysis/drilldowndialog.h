#pragma once

#include "core/dataset.h"
#include "core/positions.h"

#include <QDialog>
#include <QList>

class DataTableView;
class QToolButton;

// The source rows behind one result cell, as a table of their own whose row
// headers give each row's number in the source. The rows are copied when the
// dialog opens and do not follow later changes of the source.
class DrilldownDialog : public QDialog
{
    Q_OBJECT

public:
    // rows index into source in the order recorded; rows outside it are left out.
    DrilldownDialog(QWidget *parent, const Dataset *source, const QList<RowIndex> &rows);
    ~DrilldownDialog() override;

    DataTableView *tableView() const { return m_tableView; }

public slots:
    void onClickedClipboard();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *m_clipboardButton;
    DataTableView *m_tableView;
    Dataset m_drilldownDataset;
};
