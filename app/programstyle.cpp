#include "app/programstyle.h"

#include "core/ui/drawntextrecorder.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QItemDelegate>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QtMath>

namespace {

// The combo box whose drop-down list the widget is the window of, else null.
QComboBox *comboOfList(const QWidget *widget)
{
    if (!widget || !widget->isWindow() || !widget->inherits("QComboBoxPrivateContainer"))
        return nullptr;
    return qobject_cast<QComboBox *>(widget->parentWidget());
}

// The options a list view paints its items with, which it keeps to itself: the
// decoration's size, among others, sets the width of a style sheet's tick column.
class ListViewOptions : public QListView
{
public:
    static QStyleOptionViewItem of(const QListView *view)
    {
        const auto options = &ListViewOptions::viewOptions;
        return (view->*options)();
    }
};

// How far right the texts of the entry reach when the list's delegate draws it in a
// row as wide as the list, counting what eliding took off the entry's text. The
// current entry is drawn selected, as the list shows it.
qreal textsEnd(const QListView *view, const QModelIndex &index, bool current)
{
    QStyleOptionViewItem option = ListViewOptions::of(view);
    if (current)
        option.state |= QStyle::State_Selected;
    const int height = qMax(view->visualRect(index).height(), view->sizeHintForIndex(index).height());
    option.rect = QRect(0, 0, view->viewport()->width(), height);

    DrawnTextRecorder recorder(view->viewport());
    {
        QPainter painter(&recorder);
        view->itemDelegate(index)->paint(&painter, option, index);
    }
    // An ellipsis the entry's texts do not hold of their own marks its text elided.
    QStringList own;
    for (const QVariant &value : index.model()->itemData(index))
        own << value.toString();
    const QString entry = index.data(Qt::DisplayRole).toString();
    const QChar ellipsis(0x2026);
    qreal end = 0;
    for (const DrawnTextRecorder::Text &drawn : recorder.texts()) {
        qreal textEnd = drawn.rect.right();
        if (drawn.text.contains(ellipsis) && !own.contains(drawn.text))
            textEnd += qMax<qreal>(0, QFontMetricsF(drawn.font).horizontalAdvance(entry) - drawn.rect.width());
        end = qMax(end, textEnd);
    }
    return end;
}

// Widens the list, about to show, so that its entries show whole: the entry of the
// widest text and the current one, which a style may draw apart, reach no further
// than a character short of the list's right edge, nor does any entry as wide as an
// item view's delegate sizes it (the combo box's own delegate sizes every entry as
// wide as the list). The list keeps within its screen, moving towards the combo
// box's side where it grows past it.
void fitListToEntries(QComboBox *combo, QWidget *list)
{
    auto *view = qobject_cast<QListView *>(combo->view());
    QAbstractItemModel *model = combo->model();
    if (!view || !model || !view->itemDelegate())
        return;
    const QModelIndex root = combo->rootModelIndex();
    const int column = combo->modelColumn();
    const bool delegateSizesEntries = qobject_cast<QStyledItemDelegate *>(view->itemDelegate())
                                      || qobject_cast<QItemDelegate *>(view->itemDelegate());
    const QStyleOptionViewItem options = ListViewOptions::of(view);
    const QFontMetrics metrics(options.font);
    qreal end = 0;
    int widest = -1;
    int widestText = -1;
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (view->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, column, root);
        if (delegateSizesEntries)
            end = qMax<qreal>(end, view->itemDelegate(index)->sizeHint(options, index).width());
        const int text = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        if (text > widestText) {
            widest = row;
            widestText = text;
        }
    }
    if (widest < 0)
        return;
    const int current = combo->currentIndex();
    end = qMax(end, textsEnd(view, model->index(widest, column, root), widest == current));
    if (current >= 0 && current != widest && current < model->rowCount(root) && !view->isRowHidden(current))
        end = qMax(end, textsEnd(view, model->index(current, column, root), true));

    const int needed = qCeil(end) + metrics.averageCharWidth();
    const int shown = view->viewport()->width();
    if (needed <= shown)
        return;
    QRect geometry = list->geometry();
    const int right = geometry.right();
    const QScreen *screen = QGuiApplication::screenAt(geometry.center());
    const QRect area = (screen ? screen : combo->screen())->availableGeometry();
    geometry.setWidth(qMin(geometry.width() + needed - shown, area.width()));
    if (combo->layoutDirection() == Qt::RightToLeft)
        geometry.moveRight(right);
    if (geometry.right() > area.right())
        geometry.moveRight(area.right());
    if (geometry.left() < area.left())
        geometry.moveLeft(area.left());
    list->setGeometry(geometry);
}

} // namespace

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // Known by the name of the style it draws with.
    setObjectName(baseStyle()->objectName());
}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// A combo box sizes its list for its own width and its entries' texts, not for the
// room the style draws beside them: the list is fitted to its entries as it shows.
void ProgramStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (comboOfList(widget))
        widget->installEventFilter(this);
}

void ProgramStyle::unpolish(QWidget *widget)
{
    if (comboOfList(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ProgramStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *list = static_cast<QWidget *>(watched);
        if (QComboBox *combo = comboOfList(list))
            fitListToEntries(combo, list);
    }
    return QProxyStyle::eventFilter(watched, event);
}
