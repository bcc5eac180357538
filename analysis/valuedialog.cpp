#include "analysis/valuedialog.h"

#include "analysis/datatablemodel.h"
#include "core/texthelpers.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

ValueDialog::ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &index)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_model(model), m_row(qMax(0, index.row())), m_column(qMax(0, index.column()))
{
    setObjectName(QStringLiteral("ValueDialog"));
    resize(400, 227);
    setWindowTitle(tr("Value"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setObjectName(QStringLiteral("m_buttonLayout"));
    m_buttonLayout->setSpacing(4);
    m_buttonLayout->setContentsMargins(1, 1, 1, 1);
    verticalLayout->addLayout(m_buttonLayout);
    m_copyButton = addButton(QStringLiteral("m_copyButton"), QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
                             tr("Copy the value to the clipboard."));
    m_showWhitespaceButton = addButton(QStringLiteral("m_showWhitespaceButton"), QStringLiteral("eye@2x.png"),
                                       invisibleCharactersLegend());
    m_showWhitespaceButton->setCheckable(true);
    m_buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const struct Step {
        QToolButton **button;
        const char *name;
        const char *icon;
        QString toolTip;
        void (ValueDialog::*slot)();
    } steps[] = {
        {&m_scrollXLeftButton, "m_scrollXLeftButton", "arrow-xleft@2x.png", tr("Move to the first colmn."),
         &ValueDialog::onScrollXLeft},
        {&m_scrollLeftButton, "m_scrollLeftButton", "arrow-left@2x.png", tr("Move left 1 column."),
         &ValueDialog::onScrollLeft},
        {&m_scrollRightButton, "m_scrollRightButton", "arrow-right@2x.png", tr("Move right 1 column."),
         &ValueDialog::onScrollRight},
        {&m_scrollXRightButton, "m_scrollXRightButton", "arrow-xright@2x.png", tr("Move to the last column."),
         &ValueDialog::onScrollXRight},
        {&m_scrollTopButton, "m_scrollTopButton", "arrow-top@2x.png", tr("Move to the first row."),
         &ValueDialog::onScrollTop},
        {&m_scrollUpButton, "m_scrollUpButton", "arrow-up@2x.png", tr("Move up 1 row."), &ValueDialog::onScrollUp},
        {&m_scrollDownButton, "m_scrollDownButton", "arrow-down@2x.png", tr("Move down 1 row."),
         &ValueDialog::onScrollDown},
        {&m_scrollBottomButton, "m_scrollBottomButton", "arrow-end@2x.png", tr("Move to the last row."),
         &ValueDialog::onScrollBottom},
    };
    for (const Step &step : steps) {
        *step.button = addButton(QString::fromLatin1(step.name), QString::fromLatin1(step.icon), step.toolTip);
        connect(*step.button, &QToolButton::clicked, this, step.slot);
    }
    m_textEdit = new QPlainTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setToolTip(tr("The value."));
    verticalLayout->addWidget(m_textEdit);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    verticalLayout->addWidget(m_buttonBox);

    const Settings *store = settings();
    m_showWhitespaceButton->setChecked(store && store->showWhitespaceValueWindow());
    onPopulateText();

    connect(m_copyButton, &QToolButton::clicked, this, &ValueDialog::onCopy);
    connect(m_showWhitespaceButton, &QToolButton::toggled, this, &ValueDialog::onPopulateText);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &ValueDialog::onPopulateText);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ValueDialog::onPopulateText);
        connect(model, &QObject::destroyed, this, &QDialog::reject);
    }

    restoreWidgetGeometry(this, QString::fromLatin1(SettingsKey::ValueSettingWindowGeometry), false);
    activateWindow();
}

ValueDialog::~ValueDialog()
{
    if (Settings *store = settings())
        store->setShowWhitespaceValueWindow(m_showWhitespaceButton->isChecked());
    saveWidgetGeometry(this, QString::fromLatin1(SettingsKey::ValueSettingWindowGeometry));
}

QToolButton *ValueDialog::addButton(const QString &name, const QString &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(QIcon(themedPixmap(icon)));
    button->setToolTip(toolTip);
    m_buttonLayout->addWidget(button);
    return button;
}

void ValueDialog::onCopy()
{
    QApplication::clipboard()->setText(m_value);
}

void ValueDialog::onPopulateText()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    const int columns = m_model ? m_model->columnCount() : 0;
    // A table that shrank under the dialog keeps it on its last row or column; an
    // empty one (the item is being run again) leaves the place as it was.
    if (rows > 0)
        m_row = qMin(m_row, rows - 1);
    if (columns > 0)
        m_column = qMin(m_column, columns - 1);
    m_value = rows > 0 && columns > 0 ? m_model->cellText(m_row, m_column) : QString();

    QString shown = m_value;
    if (m_showWhitespaceButton->isChecked())
        markInvisibleCharacters(shown);
    m_textEdit->setPlainText(shown);
    const QString columnName = m_model ? m_model->columnName(m_column) : QString();
    setWindowTitle(tr("Value Row %1, Column '%2', %3 character(s)").arg(m_row + 1).arg(columnName).arg(m_value.size()));
    onUpdateDataScrollButtons();
}

void ValueDialog::onUpdateDataScrollButtons()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    const int columns = m_model ? m_model->columnCount() : 0;
    const bool hasCells = rows > 0 && columns > 0;
    m_scrollXLeftButton->setEnabled(hasCells && m_column >= 1);
    m_scrollLeftButton->setEnabled(hasCells && m_column >= 1);
    m_scrollRightButton->setEnabled(hasCells && m_column < columns - 1);
    m_scrollXRightButton->setEnabled(hasCells && m_column < columns - 1);
    m_scrollTopButton->setEnabled(hasCells && m_row >= 1);
    m_scrollUpButton->setEnabled(hasCells && m_row >= 1);
    m_scrollDownButton->setEnabled(hasCells && m_row < rows - 1);
    m_scrollBottomButton->setEnabled(hasCells && m_row < rows - 1);
}

void ValueDialog::moveTo(int row, int column)
{
    const int rows = m_model ? m_model->rowCount() : 0;
    const int columns = m_model ? m_model->columnCount() : 0;
    if (rows > 0 && columns > 0) {
        m_row = qBound(0, row, rows - 1);
        m_column = qBound(0, column, columns - 1);
    }
    onPopulateText();
}

void ValueDialog::onScrollXLeft()
{
    moveTo(m_row, 0);
}

void ValueDialog::onScrollLeft()
{
    moveTo(m_row, m_column - 1);
}

void ValueDialog::onScrollRight()
{
    moveTo(m_row, m_column + 1);
}

void ValueDialog::onScrollXRight()
{
    moveTo(m_row, m_model ? m_model->columnCount() - 1 : 0);
}

void ValueDialog::onScrollTop()
{
    moveTo(0, m_column);
}

void ValueDialog::onScrollUp()
{
    moveTo(m_row - 1, m_column);
}

void ValueDialog::onScrollDown()
{
    moveTo(m_row + 1, m_column);
}

void ValueDialog::onScrollBottom()
{
    moveTo(m_model ? m_model->rowCount() - 1 : 0, m_column);
}
