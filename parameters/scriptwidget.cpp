/*
 * Builds the script form, adds the column chooser to it and lets the widget ask for more height
 * while the expand button is checked.
 */
#include "parameters/scriptwidget.h"

#include "core/ui/widgethelpers.h"
#include "ui_scriptwidget.h"
#include "widgets/singlecolumnfilteredwidget.h"

ScriptWidget::ScriptWidget(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::ScriptWidget>())
{
    m_ui->setupUi(this);
    m_ui->verticalLayout->setContentsMargins(1, 1, 1, 1);

    // The chooser takes a construction argument the form cannot give, so it is
    // placed here.
    m_columnValueComboBox = new SingleColumnFilteredWidget(this, false);
    m_columnValueComboBox->setObjectName(QStringLiteral("m_columnValueComboBox"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    m_columnValueComboBox->setSizePolicy(policy);
    m_columnValueComboBox->setToolTip(QStringLiteral("The column selected will be added as a variable at the cursor."));
    // Position 1 is the second place in the row, after the form's first item.
    m_ui->horizontalLayout->insertWidget(1, m_columnValueComboBox);

    connect(m_ui->m_expandToolButton, &QToolButton::toggled, this, &ScriptWidget::onExpandChanged);
}

ScriptWidget::~ScriptWidget() = default;

QSize ScriptWidget::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_ui->m_expandToolButton->isChecked()) {
        const int screen = availableScreenHeight(this);
        // If no usable screen height is found, the normal hint stands.
        if (screen > 0)
            hint.setHeight(screen);
    }
    return hint;
}

void ScriptWidget::onExpandChanged()
{
    // Tells the parent layout that the size hint is out of date, so it asks sizeHint() again;
    // without this the toggle would have no visible effect.
    updateGeometry();
}
