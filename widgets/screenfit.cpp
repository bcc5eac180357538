#include "widgets/screenfit.h"

#include "core/ui/windowfit.h"
#include "widgets/formscrollarea.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

namespace {

const char ScrolledProperty[] = "quarrow_parts_scrolled";
const char ScrolledPartsName[] = "quarrow_scrolled_parts";
// Set while the window is fitted to its screen.
const char FittingProperty[] = "quarrow_fitting_to_screen";
// Set while a fit to the screen the window came onto waits.
const char NewScreenFitProperty[] = "quarrow_fit_to_new_screen";

// The layout that holds the window's rows: its own, or the one its own holds alone.
QLayout *rowsLayout(QLayout *layout)
{
    while (layout && layout->count() == 1 && layout->itemAt(0)->layout())
        layout = layout->itemAt(0)->layout();
    return layout;
}

// Adds a row taken from another layout.
void addRow(QBoxLayout *layout, QLayoutItem *row)
{
    if (QLayout *rowLayout = row->layout())
        layout->addLayout(rowLayout);
    else
        layout->addItem(row);
}

// Takes the last row out of the window's rows (a stretch after it stays): the one
// with its buttons. Null when the rows are not one above the other, or the last
// one does not span the window's width (a grid's last cell beside others).
QLayoutItem *takeLastRow(QLayout *rows)
{
    if (auto *box = qobject_cast<QBoxLayout *>(rows)) {
        if (box->direction() != QBoxLayout::TopToBottom)
            return nullptr;
        int last = box->count() - 1;
        while (last > 0 && box->itemAt(last)->spacerItem())
            --last;
        return last > 0 ? box->takeAt(last) : nullptr;
    }
    if (auto *form = qobject_cast<QFormLayout *>(rows)) {
        if (form->rowCount() < 2)
            return nullptr;
        const QFormLayout::TakeRowResult row = form->takeRow(form->rowCount() - 1);
        if (!row.labelItem || !row.fieldItem)
            return row.labelItem ? row.labelItem : row.fieldItem;
        auto *both = new QHBoxLayout;
        addRow(both, row.labelItem);
        addRow(both, row.fieldItem);
        return both;
    }
    if (auto *grid = qobject_cast<QGridLayout *>(rows)) {
        const int lastRow = grid->rowCount() - 1;
        for (int i = 0; lastRow > 0 && i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (row + rowSpan - 1 != lastRow)
                continue;
            return row == lastRow && column == 0 && columnSpan == grid->columnCount() ? grid->takeAt(i) : nullptr;
        }
    }
    return nullptr;
}

// Tells the scrolled parts the room the screen leaves them beside the window's
// other parts at their least.
void giveRoom(QLayout *outer, FormScrollArea *area, const QSize &most)
{
    outer->activate();
    const QSize others = outer->totalMinimumSize() - area->minimumSizeHint();
    area->setRoom(most.height() - others.height());
    area->setWidthRoom(most.width());
    outer->activate();
}

FormScrollArea *scrolledParts(const QWidget *window)
{
    return window->findChild<FormScrollArea *>(QLatin1String(ScrolledPartsName), Qt::FindDirectChildrenOnly);
}

// Puts the window's parts, all but its last row, in a scroll area that asks for no
// more room than the screen leaves it. False, and nothing done, for a window whose
// rows cannot be told apart (Qt's file dialog): it is only made smaller.
bool scrollParts(QWidget *window, QLayout *layout, const QSize &most)
{
    QLayoutItem *lastRow = takeLastRow(rowsLayout(layout));
    if (!lastRow)
        return false;
    const QMargins margins = layout->contentsMargins();
    // A window sized to its parts (Qt's colour dialog) could not give way.
    if (layout->sizeConstraint() == QLayout::SetFixedSize) {
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const int spacing = layout->spacing();

    // Made in the window, so that the parts keep their place in its tab order.
    auto *parts = new QWidget(window);
    parts->setLayout(layout); // takes the layout off the window, with the widgets in it
    auto *area = new FormScrollArea(window);
    area->setObjectName(QLatin1String(ScrolledPartsName));
    area->setWidget(parts);

    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(spacing);
    outer->addWidget(area);
    layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    auto *below = new QVBoxLayout;
    below->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    addRow(below, lastRow);
    outer->addLayout(below);
    area->show();
    giveRoom(outer, area, most);
    return true;
}

bool isDialogWindow(const QWidget *window)
{
    return window->isWindow() && (window->windowType() == Qt::Dialog || window->windowType() == Qt::Tool);
}

bool exceeds(const QSize &size, const QSize &most)
{
    return size.width() > most.width() || size.height() > most.height();
}

// Drops the cached sizes of every layout in the tree: a part whose size hint
// changed marks only the outermost one until the layouts are next activated.
void invalidateLayouts(QLayout *layout)
{
    layout->invalidate();
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidateLayouts(inner);
    }
}

// The least size the window's layout holds it to, as its parts ask now; empty
// where the window's size is its own business (a message box sizes itself).
QSize heldLeastSize(QLayout *layout)
{
    switch (layout->sizeConstraint()) {
    case QLayout::SetNoConstraint:
    case QLayout::SetMaximumSize:
        return QSize();
    default:
        break;
    }
    invalidateLayouts(layout);
    return layout->sizeConstraint() == QLayout::SetFixedSize ? layout->totalSizeHint() : layout->totalMinimumSize();
}

bool isScrolled(const QWidget *window)
{
    return window->property(ScrolledProperty).toBool();
}

bool isFitting(const QWidget *window)
{
    return window->property(FittingProperty).toBool();
}

// Marks the window as being fitted, for the fit's own events to pass by.
class FittingGuard
{
public:
    explicit FittingGuard(QWidget *window) : m_window(window), m_nested(isFitting(window))
    {
        m_window->setProperty(FittingProperty, true);
    }
    ~FittingGuard()
    {
        if (!m_nested)
            m_window->setProperty(FittingProperty, QVariant());
    }
    FittingGuard(const FittingGuard &) = delete;
    FittingGuard &operator=(const FittingGuard &) = delete;

private:
    QWidget *m_window;
    bool m_nested;
};

// Places a window that is about to show, not placed by its code, over the window
// it opens over, as a dialog places itself as it shows, but as placed by its code:
// Qt then puts it there on the screen, and it is fitted to that screen. (Placed as a
// dialog places itself, or not at all, it can come to lie where it was made, at the
// desktop's top left, on whichever screen is there.) A message box sizes itself as
// it shows, and places itself by that size.
void placeOverParent(QWidget *window)
{
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent && parent->isVisible() && !window->testAttribute(Qt::WA_Moved)
        && !window->testAttribute(Qt::WA_Mapped) && !qobject_cast<QMessageBox *>(window)) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        window->move(frame.topLeft());
    }
    keepPlaceAsItShows(window);
}

void fitDialog(QWidget *window, Placement placement)
{
    const QSize most = largestWindowSize(window);
    QLayout *layout = window ? window->layout() : nullptr;
    if (most.isEmpty())
        return;
    // The sizes its layout gives it on the way are not fitted on their own: fitted
    // at the least size its parts ask for before they scroll, a window would go to
    // another screen that has room for that.
    const FittingGuard fitting(window);
    if (layout) {
        layout->activate();
        // Once: the parts stay in their scrolled area when the window shows again,
        // with the room of the screen it is on now.
        if (FormScrollArea *area = scrolledParts(window))
            giveRoom(layout, area, most);
        else if (!isScrolled(window) && exceeds(heldLeastSize(layout), most) && scrollParts(window, layout, most))
            window->setProperty(ScrolledProperty, true);
    }
    fitWindowToScreen(window, DialogShare, LeastSize::GivesWay, placement);
}

void fitToNewScreen(QWidget *window)
{
    window->setProperty(NewScreenFitProperty, QVariant());
    if (!window->isVisible() || !window->testAttribute(Qt::WA_Mapped)
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const FittingGuard fitting(window);
    restoreLeastSize(window);
    QEvent roomChanged(screenRoomChangedEvent());
    QCoreApplication::sendEvent(window, &roomChanged);
    // Moved there by the user: it stays there, rather than going back to a screen
    // where it keeps the size it had.
    fitDialog(window, Placement::OnItsScreen);
}

} // namespace

QEvent::Type screenRoomChangedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void fitDialogToScreen(QWidget *window)
{
    if (!window)
        return;
    placeOverParent(window);
    fitDialog(window, Placement::Nearest);
}

bool keepDialogWithinScreen(QWidget *window, QEvent *event)
{
    if (!window || !event || event->spontaneous() || !isDialogWindow(window) || !window->isVisible()
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || isFitting(window))
        return false;
    if (event->type() == QEvent::ScreenChangeInternal) {
        // Moved there on the screen (not given a screen by Qt as it is made and
        // shown, before it is placed). Fitted once Qt counts its geometry in the new
        // screen's pixels: while the event is handled they are still the former
        // screen's.
        if (window->testAttribute(Qt::WA_Mapped) && !window->property(NewScreenFitProperty).toBool()) {
            window->setProperty(NewScreenFitProperty, true);
            QTimer::singleShot(0, window, [window] { fitToNewScreen(window); });
        }
        return false;
    }
    // Fitted to the screen it came onto once it lays out its parts for that screen.
    if (window->property(NewScreenFitProperty).toBool())
        return false;
    const QSize most = largestWindowSize(window);
    if (most.isEmpty())
        return false;
    if (event->type() == QEvent::LayoutRequest) {
        // Seen before the layout grows the window to its parts' least size.
        QLayout *layout = window->layout();
        if (layout && !isScrolled(window) && exceeds(heldLeastSize(layout), most))
            fitDialogToScreen(window);
        return false;
    }
    if (event->type() == QEvent::Resize) {
        // A size the window's own code or its growing least size gave it: within its
        // share of the screen, moved up or left where it grew past the screen's edge.
        const auto *resize = static_cast<const QResizeEvent *>(event);
        fitWindowToScreen(window);
        // The window had its resize event at the size it keeps.
        return window->size() != resize->size();
    }
    return false;
}

void growDialogToParts(QWidget *window)
{
    QLayout *layout = window ? window->layout() : nullptr;
    if (!layout)
        return;
    const QSize most = largestWindowSize(window);
    if (window->isVisible() && !most.isEmpty() && !isScrolled(window) && exceeds(heldLeastSize(layout), most))
        fitDialogToScreen(window);
    layout = window->layout();
    layout->activate();
    resizeWithinScreen(window, window->size().expandedTo(window->minimumSizeHint()));
}
