/*
 * Shows a chosen set of rows from a dataset in a table of its own, with a button that copies that
 * table to the clipboard. The constructor builds the widgets and copies the rows into a dataset
 * held by the dialog; the view and the clipboard both work from that copy. Window geometry is
 * restored at the end of construction and saved on destruction.
 */
#include "analysis/drilldowndialog.h"

#include "analysis/datatablemodel.h"
#include "analysis/datatableview.h"
#include "core/numbertext.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "settings/settingskeys.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

DrilldownDialog::DrilldownDialog(QWidget *parent, const Dataset *source, const QList<RowIndex> &rows)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DrilldownDialog"));
    resize(800, 600);
    setWindowTitle(tr("Drilldown"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    horizontalLayout->setContentsMargins(4, 4, 4, 4);
    m_clipboardButton = new QToolButton(this);
    m_clipboardButton->setObjectName(QStringLiteral("m_clipboardButton"));
    m_clipboardButton->setText(QStringLiteral("..."));
    m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clipboardButton->setToolTip(tr("Copy the drilldown dataset to the clipboard."));
    horizontalLayout->addWidget(m_clipboardButton);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    m_tableView = new DataTableView(this, false);
    m_tableView->setTabKeyNavigation(false); // Tab leaves the table
    m_tableView->setObjectName(QStringLiteral("m_tableView"));
    verticalLayout->addWidget(m_tableView);

    connect(m_clipboardButton, &QToolButton::clicked, this, &DrilldownDialog::onClickedClipboard);

    // Each label names the source row it stands beside, so a listed row that the
    // source no longer has is left out together with its label.
    QStringList labels;
    if (source) {
        m_drilldownDataset.setColumnCount(source->columnCount());
        m_drilldownDataset.setHeader(source->header());
        m_drilldownDataset.reserveRows(rows.size());
        for (const RowIndex &row : rows) {
            // Valid indexes run from 0 to rowCount() - 1: with 10 source rows, 9 is taken while -1
            // and 10 are skipped. A skipped entry leaves no gap in the copy.
            if (row.value() < 0 || row.value() >= source->rowCount())
                continue;
            m_drilldownDataset.appendRowOf(*source, row);
            // Labels count from 1, so source row 0 is labelled 1. Appending in the same pass as
            // the row keeps label i beside copied row i.
            labels.append(intToString(row.value() + 1, false));
        }
    }
    // The view is given the member's address, so the member has to outlive it. With a null source
    // the dataset is still set, just without rows.
    m_tableView->setDataset(&m_drilldownDataset, nullptr, nullptr);
    m_tableView->dataModel()->setRowHeaderLabels(labels);

    restoreWidgetGeometry(this, QString::fromLatin1(SettingsKey::DrilldownWindowGeometry), false);
}

DrilldownDialog::~DrilldownDialog()
{
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::DrilldownWindowGeometry));
    // The view reads the table, which goes before the dialog's children do.
    delete m_tableView;
}

void DrilldownDialog::onClickedClipboard()
{
    // The size is passed first so that the copy goes ahead only when confirmCopy returns true.
    if (DataTableView::confirmCopy(this, m_drilldownDataset.rowCount(), m_drilldownDataset.columnCount()))
        DataTableView::copyToClipboard(m_drilldownDataset);
}

void DrilldownDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_tableView->autoSizeColumns();
}
