/*
 * Pairs a combo of delimiters with a one-character field that is visible only while the custom
 * entry is chosen. Each combo item carries its delimiter value as data, so lookups go by value and
 * not by position. A change in either control ends in delimChanged().
 */
#include "panes/delimwidget.h"

#include "core/options.h"
#include "core/ui/mousewheeleventfilter.h"
#include "widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QHBoxLayout>

DelimWidget::DelimWidget(QWidget *parent, int delimiter, QChar customChar, bool withAutomatic)
    : QWidget(parent), m_combo(new QComboBox(this)), m_custom(new HighlightEmptyLineEdit(this))
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int value : delimiterValues(withAutomatic, true, true))
        m_combo->addItem(delimiterName(value), value);
    // The list depends on withAutomatic, so positions shift and the index has to be looked up. If
    // the value is not offered, findData() returns -1 and the first item stays selected.
    const int current = m_combo->findData(delimiter);
    if (current >= 0)
        m_combo->setCurrentIndex(current);
    QString tip = QStringLiteral("Choose the delimiter used to separate values in a row.\nChoose '%1' for a delimiter "
                                 "not on the list.")
                      .arg(delimiterName(DelimiterCustom));
    tip += withAutomatic ? QStringLiteral("\n'Automatic' makes an intelligent guess.")
                         : QStringLiteral("\nIf in doubt, choose Comma.");
    m_combo->setToolTip(tip);
    QSizePolicy comboPolicy = m_combo->sizePolicy();
    comboPolicy.setHorizontalPolicy(QSizePolicy::Expanding);
    comboPolicy.setHorizontalStretch(1);
    m_combo->setSizePolicy(comboPolicy);
    installWheelFilter(m_combo);
    layout->addWidget(m_combo);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DelimWidget::onComboChanged);

    m_custom->setMaxLength(1);
    // A null character is no character: the field stays empty and shows its warning.
    m_custom->setText(customChar.isNull() ? QString() : QString(customChar));
    m_custom->setToolTip(QStringLiteral("Set the custom delimiter."));
    m_custom->setMaximumWidth(3 * fontMetrics().horizontalAdvance(QStringLiteral("X")));
    layout->addWidget(m_custom);
    // textEdited reports only the user's typing, so setting the text from code does not emit
    // delimChanged().
    connect(m_custom, &QLineEdit::textEdited, this, &DelimWidget::delimChanged);
    // The this-> is needed because the constructor's parameter hides the method of the same name.
    // Reading the combo also gives the right result when the requested value was not in the list.
    m_custom->setVisible(this->delimiter() == DelimiterCustom);
}

int DelimWidget::delimiter() const
{
    return toDelimiter(m_combo->currentData().toInt());
}

QChar DelimWidget::customChar() const
{
    const QString text = m_custom->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

void DelimWidget::onComboChanged()
{
    // The field is shown or hidden before the owner is told of the change.
    m_custom->setVisible(delimiter() == DelimiterCustom);
    emit delimChanged();
}
