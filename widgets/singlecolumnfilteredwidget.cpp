/*
 * Shows either a combo box or an editable filter field for choosing a column, with a checkable
 * button that switches between them. The combo box holds the actual choice, and its index signal
 * is passed on as the widget's own. Checking the button opens the field; unchecking it, or the
 * field's finished signal, leads to closeFilter, which carries the field's choice over to the
 * combo box. With a none entry, indexes in the field are one lower than in the combo box.
 */
#include "widgets/singlecolumnfilteredwidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "widgets/columncombobox.h"
#include "widgets/completercombobox.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

SingleColumnFilteredWidget::SingleColumnFilteredWidget(QWidget *parent, bool compact)
    : QWidget(parent),
      m_button(new QToolButton(this)),
      m_combo(new ColumnComboBox(this)),
      m_filter(new CompleterComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(1, 1, 1, 1);

    m_button->setCheckable(true);
    m_button->setToolTip(QStringLiteral("Click this button and start typing to filter by column name."));
    m_button->setIcon(themedIcon(QStringLiteral("filter@2x.png")));
    layout->addWidget(m_button);

    installWheelFilter(m_combo);
    if (compact) {
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combo->setAttribute(Qt::WA_MacSmallSize);
    }
    layout->addWidget(m_combo);

    m_filter->setToolTip(QStringLiteral("Type to see filtered columns, select the desired column and press Return."));
    m_filter->hide();
    layout->addWidget(m_filter);

    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SingleColumnFilteredWidget::currentIndexChanged);
    connect(m_filter, &CompleterComboBox::finished, this, &SingleColumnFilteredWidget::onCompleterFinished);
    connect(m_button, &QToolButton::toggled, this, &SingleColumnFilteredWidget::onToggled);
}

void SingleColumnFilteredWidget::setColumns(const QStringList &names, const QStringList &data, int current)
{
    SignalBlockerList blocker(this);
    m_combo->clear();
    // Five names with four data entries mean a none entry; the empty string put in front lines the
    // two lists up again.
    m_hasNoneItem = names.size() == data.size() + 1;
    QStringList comboData = data;
    if (m_hasNoneItem)
        comboData.prepend(QString());
    m_combo->setItems(names, comboData, current);

    SignalBlockerList filterBlocker(m_filter);
    m_filter->clear();
    const int first = m_hasNoneItem ? 1 : 0;
    const int end = std::min(names.size(), comboData.size());
    for (int i = first; i < end; ++i)
        m_filter->addItem(names.at(i), comboData.at(i));
    // An empty combo box selects the first item added to it; without this reset, closeFilter would
    // take that column as chosen.
    m_filter->setCurrentIndex(-1);
    m_filter->hide();
}

int SingleColumnFilteredWidget::currentIndex() const
{
    return m_combo->currentIndex();
}

void SingleColumnFilteredWidget::setCurrentIndex(int index)
{
    // A negative index is below the count too, so it goes to the combo box unchanged.
    if (index < m_combo->count())
        m_combo->setCurrentIndex(index);
    else if (m_combo->count() > 0)
        m_combo->setCurrentIndex(0);
}

QString SingleColumnFilteredWidget::itemText(int index) const
{
    return m_combo->itemText(index);
}

void SingleColumnFilteredWidget::setHighlightFirstItem(bool on)
{
    m_combo->setHighlightFirstItem(on);
}

void SingleColumnFilteredWidget::setComboStretch(int stretch)
{
    QSizePolicy policy = m_combo->sizePolicy();
    policy.setHorizontalStretch(stretch);
    m_combo->setSizePolicy(policy);
}

void SingleColumnFilteredWidget::setComboToolTip(const QString &toolTip)
{
    m_combo->setToolTip(toolTip);
}

void SingleColumnFilteredWidget::updateIcons()
{
    m_button->setIcon(themedIcon(QStringLiteral("filter@2x.png")));
}

bool SingleColumnFilteredWidget::isPopupVisible() const
{
    return m_button->isChecked() || m_combo->view()->isVisible();
}

void SingleColumnFilteredWidget::onToggled(bool on)
{
    if (!on) {
        closeFilter();
        return;
    }
    m_combo->hide();
    // On the none entry the field opens empty rather than with that entry's label.
    const QString text = m_hasNoneItem && m_combo->currentIndex() == 0 ? QString() : m_combo->currentText();
    m_filter->setEditText(text);
    if (!text.isEmpty())
        m_filter->lineEdit()->selectAll();
    m_filter->show();
    m_filter->setFocus(Qt::OtherFocusReason);
}

void SingleColumnFilteredWidget::onCompleterFinished()
{
    closeFilter();
}

void SingleColumnFilteredWidget::closeFilter()
{
    // Moving the focus below can make the field report that it has finished, which leads back
    // here; m_closing stops that second pass. isHidden looks at the field's own state, so an open
    // field is closed even while its window is not shown.
    if (m_closing || m_filter->isHidden())
        return;
    m_closing = true;
    // Focus leaves the field first, so that it settles on the column typed.
    m_combo->show();
    m_combo->setFocus(Qt::OtherFocusReason);
    // Read after the focus change, which can still alter it. With a none entry, index 2 in the
    // field is index 3 in the combo box.
    const int chosen = m_filter->currentIndex();
    if (chosen >= 0)
        m_combo->setCurrentIndex(m_hasNoneItem ? chosen + 1 : chosen);
    m_filter->hide();
    {
        // Unchecking the button would otherwise emit toggled and call onToggled again.
        SignalBlockerList blocker(m_button);
        m_button->setChecked(false);
    }
    m_closing = false;
}
