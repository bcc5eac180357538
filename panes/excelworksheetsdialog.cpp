/*
 * Shows a checkable list of sheet names and returns the names still checked. The check states in
 * the list are the only record of the choice. A click on a check box reaches onChanged() through
 * itemChanged, while the two tool buttons go through checkAll(), which changes the rows silently
 * and then calls onChanged() once. onChanged() recounts the rows and enables the buttons to match.
 */
#include "panes/excelworksheetsdialog.h"

#include "core/ui/uihelpers.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

ExcelWorksheetsDialog::ExcelWorksheetsDialog(QWidget *parent, const QStringList &items, const QString &labelSuffix)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ExcelWorksheetsDialog"));
    resize(248, 204);
    setWindowTitle(tr("Choose Excel sheets"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *label = new QLabel(tr("Check Excel sheets to input"), this);
    label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_selectAllButton = new QToolButton(this);
    m_selectAllButton->setObjectName(QStringLiteral("m_selectAllButton"));
    m_selectAllButton->setText(QStringLiteral("..."));
    m_selectAllButton->setToolTip(tr("Select all."));
    row->addWidget(m_selectAllButton);
    m_unselectAllButton = new QToolButton(this);
    m_unselectAllButton->setObjectName(QStringLiteral("m_unselectAllButton"));
    m_unselectAllButton->setText(QStringLiteral("..."));
    m_unselectAllButton->setToolTip(tr("Unselect all."));
    row->addWidget(m_unselectAllButton);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("m_listWidget"));
    m_listWidget->setToolTip(tr("Check Excel sheets you want to input."));
    layout->addWidget(m_listWidget);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(m_selectAllButton, m_unselectAllButton);
    setTabOrder(m_unselectAllButton, m_listWidget);

    if (!labelSuffix.isEmpty())
        label->setText(label->text() + labelSuffix);
    m_selectAllButton->setIcon(themedIcon(QStringLiteral("select-all@1x.png")));
    m_unselectAllButton->setIcon(themedIcon(QStringLiteral("unselect-all@1x.png")));
    for (const QString &text : items) {
        // Passing the list as parent also appends the item to it, so no addItem() call is needed.
        auto *item = new QListWidgetItem(text, m_listWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // checkedSheetNames() reads the name from this role, so it does not depend on the text
        // displayed.
        item->setData(Qt::UserRole, text);
        item->setCheckState(Qt::Checked);
    }
    // This minimum overrides the smaller size requested at the top, so the dialog opens at 400 x
    // 400 or larger.
    setMinimumSize(400, 400);
    // Sets the first button states by hand, since itemChanged is connected only afterwards and
    // filling the list triggers nothing. With no items this disables OK.
    onChanged();
    connect(m_listWidget, &QListWidget::itemChanged, this, &ExcelWorksheetsDialog::onChanged);
    connect(m_selectAllButton, &QToolButton::clicked, this, &ExcelWorksheetsDialog::onSelectAll);
    connect(m_unselectAllButton, &QToolButton::clicked, this, &ExcelWorksheetsDialog::onUnselectAll);
}

QStringList ExcelWorksheetsDialog::checkedSheetNames() const
{
    QStringList names;
    for (int i = 0; i < m_listWidget->count(); ++i) {
        const QListWidgetItem *item = m_listWidget->item(i);
        if (item->checkState() == Qt::Checked)
            names.append(item->data(Qt::UserRole).toString());
    }
    return names;
}

// Recounts from scratch instead of tracking changes. With 3 sheets and 2 checked, all three
// buttons are enabled; with 3 checked, "select all" goes off; with 0 checked, "unselect all" and
// OK go off. An empty list gives 0 < 0 and 0 > 0, so all three are off.
void ExcelWorksheetsDialog::onChanged()
{
    int checked = 0;
    const int count = m_listWidget->count();
    for (int i = 0; i < count; ++i) {
        if (m_listWidget->item(i)->checkState() == Qt::Checked)
            ++checked;
    }
    m_selectAllButton->setEnabled(checked < count);
    m_unselectAllButton->setEnabled(checked > 0);
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(checked > 0);
}

void ExcelWorksheetsDialog::checkAll(bool checked)
{
    {
        // Without the blocker each changed row would emit itemChanged and run a full recount. The
        // inner scope ends the blocking before the single onChanged() below. The view still
        // repaints, because the list's model is not blocked.
        const QSignalBlocker blocker(m_listWidget);
        const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < m_listWidget->count(); ++i) {
            QListWidgetItem *item = m_listWidget->item(i);
            // Hidden rows keep their check state here, though onChanged() and checkedSheetNames()
            // still count them.
            if (!item->isHidden() && item->checkState() != state)
                item->setCheckState(state);
        }
    }
    onChanged();
}

void ExcelWorksheetsDialog::onSelectAll()
{
    checkAll(true);
}

void ExcelWorksheetsDialog::onUnselectAll()
{
    checkAll(false);
}
