#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>
#include <QVBoxLayout>

// A row of controls that goes onto more rows where it is given less width than one
// row of them needs (a pane or a dialog at 200% on a small screen), rather than
// cutting their texts or drawing them over one another, and back onto one row where
// there is room. The controls come in groups, each kept whole on one row and in
// order; a group at the end side is pushed to the right of its row. A row short of
// room narrows its spacing first, down to the least spacing, before a group goes to
// the next row. Its least width is its widest group's, so that a window or pane
// holding it may give way that far. Controls go in through addGroup only, never
// through the box's own adders.
class ControlRowsLayout : public QVBoxLayout
{
public:
    enum Side { Start, End };

    // spacing: between the controls of a row; rowSpacing: between rows.
    ControlRowsLayout(int spacing, int rowSpacing);

    // The spacing a row short of room may narrow to (the spacing itself unless set).
    void setLeastSpacing(int spacing);

    void addGroup(const QList<QWidget *> &controls, Side side = Start);
    // The share of its row's spare width the control takes (as a box layout's).
    void setControlStretch(QWidget *control, int stretch);

    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Group
    {
        QList<QPointer<QWidget>> controls;
        Side side = Start;
    };

    // Where the groups go at a width: the row of each, as many on a row as it holds,
    // and the spacing of each row.
    struct Placement
    {
        QVector<int> rows;
        QVector<int> spacings;
        bool operator==(const Placement &other) const
        {
            return rows == other.rows && spacings == other.spacings;
        }
    };

    // The width of the group's shown controls side by side at their least (or
    // hinted) sizes, without the spacing between them; 0 when none is shown.
    int controlsWidth(const Group &group, bool hinted) const;
    int shownCount(const Group &group) const;
    Placement placementFor(int width) const;
    void place(const Placement &placement);

    int m_spacing;
    int m_leastSpacing;
    QList<Group> m_groups;
    QHash<QWidget *, int> m_stretches;
    Placement m_placed;
};
