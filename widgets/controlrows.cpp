/*
 * Lays out groups of controls in as few rows as filling them in order allows, without splitting a
 * group. setGeometry() has placementFor() work out each group's row and each row's spacing for the
 * given width, and place() then builds the horizontal layouts or merely adjusts them. Gaps shrink
 * from the normal to the least spacing before a group moves to a new row. The size methods measure
 * the groups themselves, so the widths they ask for do not depend on the current rows alone.
 */
#include "widgets/controlrows.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QWidget>

ControlRowsLayout::ControlRowsLayout(int spacing, int rowSpacing) : m_spacing(spacing), m_leastSpacing(spacing)
{
    setSpacing(rowSpacing);
    setContentsMargins(0, 0, 0, 0);
}

void ControlRowsLayout::setLeastSpacing(int spacing)
{
    // The least spacing never exceeds the normal one; until this is called they are equal and gaps
    // do not shrink.
    m_leastSpacing = qMin(spacing, m_spacing);
    invalidate();
}

void ControlRowsLayout::addGroup(const QList<QWidget *> &controls, Side side)
{
    Group group;
    for (QWidget *control : controls)
        group.controls << control;
    group.side = side;
    // The new group makes the list of rows longer than the placed one, so place() is sure to
    // rebuild and take in its controls.
    m_groups.append(group);
    // On one row until the layout is given its width.
    place({QVector<int>(m_groups.size(), 0), {m_spacing}});
}

void ControlRowsLayout::setControlStretch(QWidget *control, int stretch)
{
    // Remembered because place() creates new rows later; the loop below serves the rows that exist
    // now. A control may thus get its stretch before its group is added.
    m_stretches.insert(control, stretch);
    for (int i = 0; i < count(); ++i) {
        if (auto *row = qobject_cast<QBoxLayout *>(itemAt(i)->layout()))
            row->setStretchFactor(control, stretch);
    }
}

int ControlRowsLayout::shownCount(const Group &group) const
{
    int shown = 0;
    for (QWidget *control : group.controls) {
        // A temporary layout item tells whether a layout would give the control room, which a
        // hidden one does not get.
        if (control && !QWidgetItem(control).isEmpty())
            ++shown;
    }
    return shown;
}

int ControlRowsLayout::controlsWidth(const Group &group, bool hinted) const
{
    int width = 0;
    for (QWidget *control : group.controls) {
        if (!control)
            continue;
        // Measured as a box layout measures it: its least size by its size policy.
        const QWidgetItem item(control);
        if (!item.isEmpty())
            width += hinted ? item.sizeHint().width() : item.minimumSize().width();
    }
    return width;
}

// Example with width 200, spacing 10 and least spacing 4: a group of 60 and 50, then one of 80.
// Together they need 190 + 2 * 4 = 198, so they share a row, and its gaps become (200 - 190) / 2 =
// 5. At width 197 the second group starts a new row, and both rows keep a spacing of 10.
ControlRowsLayout::Placement ControlRowsLayout::placementFor(int width) const
{
    Placement placement;
    // Of the row being filled: its controls' width and the gaps between them.
    int controls = 0;
    int gaps = -1; // nothing on the row yet
    const auto closeRow = [&] {
        int spacing = m_spacing;
        if (gaps > 0 && controls + gaps * m_spacing > width)
            spacing = qMax(m_leastSpacing, (width - controls) / gaps);
        placement.spacings << spacing;
        controls = 0;
        gaps = -1;
    };
    for (const Group &group : m_groups) {
        const int shown = shownCount(group);
        if (shown > 0) {
            const int groupControls = controlsWidth(group, false);
            const int groupGaps = shown - 1;
            // Only a row that already holds something is closed, so a group wider than the layout
            // still gets a row instead of leaving an empty one before it.
            if (gaps >= 0 && controls + groupControls + (gaps + 1 + groupGaps) * m_leastSpacing > width)
                closeRow();
            controls += groupControls;
            gaps += 1 + groupGaps;
        }
        // Hidden groups are recorded too, on the row being filled, because place() looks up a row
        // for every group.
        placement.rows << placement.spacings.size();
    }
    // Closes the last row, and gives one row even when no group is shown.
    closeRow();
    return placement;
}

void ControlRowsLayout::place(const Placement &placement)
{
    // Every layout pass comes through here. Rebuilding each time would invalidate the layout again
    // and ask for yet another pass.
    if (placement == m_placed && count() > 0)
        return;
    // When only the gaps differ, the rows and their controls can stay where they are.
    if (placement.rows == m_placed.rows && count() == placement.spacings.size()) {
        for (int row = 0; row < count(); ++row)
            static_cast<QBoxLayout *>(itemAt(row)->layout())->setSpacing(placement.spacings.at(row));
        m_placed = placement;
        return;
    }
    m_placed = placement;
    while (QLayoutItem *item = takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *place = row->takeAt(0))
                delete place; // the controls stay, only their places go
        }
        delete item;
    }
    for (int index = 0; index < placement.spacings.size(); ++index) {
        auto *row = new QHBoxLayout;
        row->setSpacing(placement.spacings.at(index));
        row->setContentsMargins(0, 0, 0, 0);
        // Joined to this layout before it is filled, so that the controls added to the row get
        // this layout's parent widget.
        addLayout(row);
        bool pushed = false;
        for (int group = 0; group < m_groups.size(); ++group) {
            if (placement.rows.at(group) != index)
                continue;
            // One stretch before the first End group pushes it and whatever follows on the row to
            // the far side. A row without such a group gets its stretch last, which keeps the
            // controls at the start.
            if (m_groups.at(group).side == End && !pushed) {
                row->addStretch();
                pushed = true;
            }
            for (QWidget *control : m_groups.at(group).controls) {
                if (control)
                    row->addWidget(control, m_stretches.value(control));
            }
        }
        if (!pushed)
            row->addStretch();
    }
}

QSize ControlRowsLayout::minimumSize() const
{
    // The widest single group sets the limit, since each can have a row to itself. In the example
    // at placementFor() that is 60 + 50 + 4 = 114.
    int widest = 0;
    for (const Group &group : m_groups) {
        const int shown = shownCount(group);
        if (shown > 0)
            widest = qMax(widest, controlsWidth(group, false) + (shown - 1) * m_leastSpacing);
    }
    const QMargins margins = contentsMargins();
    return QSize(widest + margins.left() + margins.right(), QVBoxLayout::minimumSize().height());
}

QSize ControlRowsLayout::sizeHint() const
{
    // As wide as one row of them, whatever rows they take now.
    int controls = 0;
    int shown = 0;
    for (const Group &group : m_groups) {
        controls += controlsWidth(group, true);
        shown += shownCount(group);
    }
    // Hinting only the width of wrapped rows could keep the layout narrow, with no chance to
    // return to one row.
    const int oneRow = controls + qMax(0, shown - 1) * m_spacing;
    const QMargins margins = contentsMargins();
    const QSize rows = QVBoxLayout::sizeHint();
    return QSize(qMax(rows.width(), oneRow + margins.left() + margins.right()), rows.height());
}

void ControlRowsLayout::setGeometry(const QRect &rect)
{
    const QMargins margins = contentsMargins();
    // The rows must be settled before the base class shares out the space among them.
    place(placementFor(rect.width() - margins.left() - margins.right()));
    QVBoxLayout::setGeometry(rect);
}
