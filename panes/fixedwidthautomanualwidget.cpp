/*
 * Keeps an ellipsis button in step with a two-entry mode combo. The mode is stored as the combo's
 * item data; a change updates the button first and is then passed on as comboChanged(), while a
 * click on the button is forwarded as manualEditClicked().
 */
#include "panes/fixedwidthautomanualwidget.h"

#include "core/options.h"
#include "panes/compactrow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

FixedWidthAutoManualWidget::FixedWidthAutoManualWidget(QWidget *parent, int mode)
    : QWidget(parent), m_combo(new QComboBox(this))
{
    QHBoxLayout *layout = compactRowLayout(this);
    m_combo->addItem(fixedWidthModeName(FixedWidthAutomatic), int(FixedWidthAutomatic));
    m_combo->addItem(fixedWidthModeName(FixedWidthManual), int(FixedWidthManual));
    // Relies on the order of the two addItem() calls. A mode other than Manual selects Automatic.
    // The change signal is not yet connected, so comboChanged() stays silent during construction.
    m_combo->setCurrentIndex(mode == FixedWidthManual ? 1 : 0);
    setUpRowCombo(m_combo, tr("Choose whether to set fixed column widths manually or make an intelligent guess."));
    layout->addWidget(m_combo);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FixedWidthAutoManualWidget::onComboChanged);
    m_button = addEllipsisButton(this, m_combo, tr("Change the column widths."));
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
