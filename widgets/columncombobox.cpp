/*
 * Fills and measures a combo box whose delegate draws two lines per item, and frames it while its
 * first item is current. setItems() supplies the names and, in the user role, the sample texts for
 * the delegate. The size policy does not fit the width to the items, so setWholeText() is the way
 * to claim room for one particular text.
 */
#include "widgets/columncombobox.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "widgets/columncombodelegate.h"
#include "widgets/warningframe.h"

#include <QStyle>
#include <QStyleOptionComboBox>

ColumnComboBox::ColumnComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installWheelFilter(this);
    setItemDelegate(new ColumnComboDelegate(this));
}

void ColumnComboBox::setHighlightFirstItem(bool on)
{
    if (m_highlightFirstItem == on)
        return;
    m_highlightFirstItem = on;
    update();
}

void ColumnComboBox::setWholeText(const QString &text)
{
    if (m_wholeText == text)
        return;
    m_wholeText = text;
    // The layout must ask for minimumSizeHint() again, since it depends on this text.
    updateGeometry();
}

QSize ColumnComboBox::minimumSizeHint() const
{
    QSize least = QComboBox::minimumSizeHint();
    if (m_wholeText.isEmpty())
        return least;
    // As the combo box measures its items to fit them: the text, then the frame,
    // the margins and the arrow the style draws around it.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(m_wholeText), least.height());
    // The text can widen the hint but not narrow it.
    least.setWidth(qMax(least.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width()));
    return least;
}

void ColumnComboBox::setItems(const QStringList &names, const QStringList &data, int current)
{
    // clear() and the first addItem() already move the current index, so signals stay blocked
    // throughout. With three names, a current of 2 picks the last, 5 falls back to the first and
    // -1 leaves none.
    SignalBlockerList blocker(this);
    clear();
    for (int i = 0; i < names.size(); ++i)
        addItem(names.at(i), i < data.size() ? data.at(i) : QString());
    if (current < count())
        setCurrentIndex(current);
    else if (count() > 0)
        setCurrentIndex(0);
}

void ColumnComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    // With no current item the index is -1, and no frame is drawn.
    if (m_highlightFirstItem && isEnabled() && currentIndex() == 0)
        drawWarningFrame(this, rect().adjusted(2, 2, -2, -2));
}
