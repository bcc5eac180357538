#include "panes/fixedwidthautomanualwidget.h"

#include "core/options.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/widgethelpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

FixedWidthAutoManualWidget::FixedWidthAutoManualWidget(QWidget *parent, int mode)
    : QWidget(parent), m_combo(new QComboBox(this)), m_button(new QToolButton(this))
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->addItem(fixedWidthModeName(1), 1);
    m_combo->addItem(fixedWidthModeName(0), 0);
    m_combo->setCurrentIndex(mode == 0 ? 1 : 0);
    m_combo->setToolTip(tr("Choose whether to set fixed column widths manually or make an intelligent guess."));
    QSizePolicy comboPolicy = m_combo->sizePolicy();
    comboPolicy.setHorizontalPolicy(QSizePolicy::Preferred);
    comboPolicy.setHorizontalStretch(1);
    m_combo->setSizePolicy(comboPolicy);
    installWheelFilter(m_combo);
    layout->addWidget(m_combo);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FixedWidthAutoManualWidget::onComboChanged);

    m_button->setText(QString(QChar(0x2026)));
    m_button->setToolTip(tr("Change the column widths."));
    m_button->setMaximumHeight(sizeHintHeight(m_combo));
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &FixedWidthAutoManualWidget::manualEditClicked);
    m_button->setVisible(!isAutomatic());
}

int FixedWidthAutoManualWidget::mode() const
{
    return m_combo->currentData().toInt();
}

bool FixedWidthAutoManualWidget::isAutomatic() const
{
    return mode() == 1;
}

void FixedWidthAutoManualWidget::onComboChanged()
{
    m_button->setVisible(!isAutomatic());
    emit comboChanged();
}
