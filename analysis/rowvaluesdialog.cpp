#include "analysis/rowvaluesdialog.h"

#include "analysis/datatablemodel.h"
#include "analysis/valuestablewidget.h"
#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "core/ui/windowfit.h"
#include "widgets/screenfit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

RowValuesDialog::RowValuesDialog(QWidget *parent, DataTableModel *model, int row)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_model(model)
{
    setObjectName(QStringLiteral("RowValuesDialog"));
    resize(400, 240);
    setWindowTitle(tr("Row Values"));
    setMinimumWidth(500);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    auto *hLayout = new QHBoxLayout;
    hLayout->setObjectName(QStringLiteral("m_hLayout"));
    verticalLayout->addLayout(hLayout);
    auto *label = new QLabel(tr("Row:"), this);
    label->setObjectName(QStringLiteral("label"));
    hLayout->addWidget(label);
    m_rowSpinBox = new QSpinBox(this);
    m_rowSpinBox->setObjectName(QStringLiteral("m_rowSpinBox"));
    QSizePolicy spinPolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    spinPolicy.setHorizontalStretch(1);
    m_rowSpinBox->setSizePolicy(spinPolicy);
    m_rowSpinBox->setFocusPolicy(Qt::TabFocus);
    hLayout->addWidget(m_rowSpinBox);
    m_firstToolButton = new QToolButton(this);
    m_upToolButton = new QToolButton(this);
    m_downToolButton = new QToolButton(this);
    m_lastToolButton = new QToolButton(this);
    const struct {
        QToolButton *button;
        const char *name;
        const char *icon;
        QString toolTip;
    } buttons[] = {
        {m_firstToolButton, "m_firstToolButton", "arrow-top@2x.png", tr("Show first row.")},
        {m_upToolButton, "m_upToolButton", "arrow-up@2x.png", tr("Show previous row.")},
        {m_downToolButton, "m_downToolButton", "arrow-down@2x.png", tr("Show next row.")},
        {m_lastToolButton, "m_lastToolButton", "arrow-end@2x.png", tr("Show last row.")},
    };
    for (const auto &b : buttons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setText(QStringLiteral("..."));
        b.button->setIcon(QIcon(themedPixmap(QString::fromLatin1(b.icon))));
        b.button->setToolTip(b.toolTip);
        hLayout->addWidget(b.button);
    }
    m_tableWidget = new ValuesTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tablePolicy.setHorizontalStretch(1);
    tablePolicy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(tablePolicy);
    m_tableWidget->setColumnCount(2);
    m_tableWidget->setHorizontalHeaderLabels({tr("Column"), tr("Value")});
    verticalLayout->addWidget(m_tableWidget);

    m_rowSpinBox->setRange(1, qMax(1, modelRowCount()));
    m_rowSpinBox->setValue(row + 1);
    populate();
    updateButtons();

    connect(m_rowSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &RowValuesDialog::onRowChanged);
    connect(m_firstToolButton, &QToolButton::clicked, this, &RowValuesDialog::onFirstClicked);
    connect(m_upToolButton, &QToolButton::clicked, this, &RowValuesDialog::onUpClicked);
    connect(m_downToolButton, &QToolButton::clicked, this, &RowValuesDialog::onDownClicked);
    connect(m_lastToolButton, &QToolButton::clicked, this, &RowValuesDialog::onLastClicked);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &RowValuesDialog::onTableChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RowValuesDialog::onTableChanged);
        connect(model, &QObject::destroyed, this, &QDialog::reject);
    }

    setMaximumHeight(largestWindowSize(this).height());
    adjustSize();
    // Sized to its hint, within two thirds of the screen: wide enough for the
    // values, as far as the screen allows.
    growDialogToParts(this);
}

RowValuesDialog::~RowValuesDialog() = default;

int RowValuesDialog::modelRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

void RowValuesDialog::populate()
{
    WaitCursor wait;
    UpdateBlocker blocker(m_tableWidget);
    const int columns = m_model ? m_model->columnCount() : 0;
    const int row = m_rowSpinBox->value() - 1;
    const bool rowExists = row < modelRowCount();
    const bool showWhitespace = m_model && m_model->showWhitespace();
    m_tableWidget->setRowCount(columns);
    for (int c = 0; c < columns; ++c) {
        QString value = rowExists ? m_model->cellText(row, c) : QString();
        if (value.isEmpty())
            value = tr("(empty)");
        const QString texts[] = {m_model->columnName(c), value};
        for (int i = 0; i < 2; ++i) {
            auto *item = new QTableWidgetItem;
            QString shown = texts[i];
            if (showWhitespace) {
                item->setData(Qt::UserRole, shown);
                markInvisibleCharacters(shown);
            }
            item->setText(shown);
            item->setToolTip(shown);
            bool number = false;
            if (i == 1)
                textToDouble(shown, false, true, &number);
            if (number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_tableWidget->setItem(c, i, item);
        }
    }
    m_tableWidget->setCurrentItem(nullptr);
    // Longer values in another row widen it as well.
    if (isVisible())
        growDialogToParts(this);
}

void RowValuesDialog::updateButtons()
{
    const int value = m_rowSpinBox->value();
    const int rows = modelRowCount();
    m_firstToolButton->setEnabled(value >= 2);
    m_upToolButton->setEnabled(value >= 2);
    m_downToolButton->setEnabled(value < rows);
    m_lastToolButton->setEnabled(value < rows);
}

void RowValuesDialog::onRowChanged(int)
{
    populate();
    updateButtons();
}

void RowValuesDialog::onFirstClicked()
{
    m_rowSpinBox->setValue(1);
}

void RowValuesDialog::onUpClicked()
{
    m_rowSpinBox->setValue(m_rowSpinBox->value() - 1);
}

void RowValuesDialog::onDownClicked()
{
    m_rowSpinBox->setValue(m_rowSpinBox->value() + 1);
}

void RowValuesDialog::onLastClicked()
{
    m_rowSpinBox->setValue(modelRowCount());
}

void RowValuesDialog::onTableChanged()
{
    // A shrunk table moves the field to its last row; an empty one (the item is
    // being run again) keeps the row asked for.
    const int rows = modelRowCount();
    if (rows > 0) {
        const QSignalBlocker blocker(m_rowSpinBox);
        m_rowSpinBox->setMaximum(rows);
    }
    populate();
    updateButtons();
}
