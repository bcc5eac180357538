#include "core/ui/widgethelpers.h"

#include "core/ui/windowfit.h"
#include "settings/settings.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QWindow>

#include <algorithm>

QFont placeholderFont(const QWidget *widget)
{
    QFont font = widget ? widget->font() : QFont();
    if (font.pointSize() < 12)
        font.setPointSize(12);
    return font;
}

void drawPlaceholderText(QWidget *widget, const QString &text, bool boxed)
{
    if (!widget || text.isEmpty())
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.resetTransform();
    const QFont font = placeholderFont(widget);
    painter.setFont(font);
    const QRect area = widget->rect();
    const int mx = int(area.width() * 0.1);
    const int my = int(area.height() * 0.1);
    if (boxed) {
        QColor fill(Qt::lightGray);
        fill.setAlpha(200);
        painter.setBrush(fill);
        painter.setPen(QColor(Qt::darkGray));
        const QFontMetrics metrics(font);
        const int lineHeight = metrics.height();
        const int boxWidth = int(metrics.horizontalAdvance(text) + 0.4 * lineHeight);
        const int boxHeight = int(1.4 * lineHeight);
        const QPoint centre = area.center();
        const QRect box(centre.x() - boxWidth / 2, centre.y() - boxHeight / 2, boxWidth, boxHeight);
        const int radius = boxHeight / 3;
        painter.drawRoundedRect(box, radius, radius, Qt::AbsoluteSize);
    }
    painter.setPen(QColor(Qt::darkGray));
    painter.drawText(area.adjusted(mx, my, -mx, -my), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void resizeTableColumnsToContents(QTableWidget *table, int maxRows)
{
    if (!table)
        return;
    const QFontMetrics metrics(table->font());
    const int rows = std::min(maxRows, table->rowCount());
    const auto widen = [&metrics](int width, const QString &text) {
        return std::min(300, std::max(width, int((metrics.horizontalAdvance(text) + 16) * 1.1)));
    };
    for (int column = 0; column < table->columnCount(); ++column) {
        int width = 30;
        if (const QTableWidgetItem *header = table->horizontalHeaderItem(column))
            width = widen(width, header->text());
        for (int row = 0; row < rows; ++row) {
            if (const QTableWidgetItem *item = table->item(row, column))
                width = widen(width, item->text());
        }
        table->horizontalHeader()->resizeSection(column, width);
    }
}

int tableWidthShortfall(const QTableView *table)
{
    if (!table)
        return 0;
    const QHeaderView *header = table->horizontalHeader();
    const QAbstractItemView *view = table;
    // Measured from the table's own width, which a layout sets before the table is
    // shown; a vertical scroll bar is allowed for, as rows may be added.
    int wanted = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int c = 0; c < header->count(); ++c) {
        if (!header->isSectionHidden(c))
            wanted += std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
    }
    const QHeaderView *rows = table->verticalHeader();
    if (!rows->isHidden())
        wanted += std::max(rows->minimumWidth(), rows->sizeHint().width());
    return std::max(0, wanted - table->width());
}

void saveWidgetGeometry(QWidget *widget, const QString &key)
{
    Settings *store = settings();
    if (!widget || !store)
        return;
    store->QSettings::setValue(key, widget->saveGeometry());
}

void restoreWidgetGeometry(QWidget *widget, const QString &key, bool adjustIfUnsaved)
{
    if (!widget)
        return;
    const Settings *store = settings();
    const QByteArray saved = store ? store->QSettings::value(key).toByteArray() : QByteArray();
    // Nothing restored (nothing stored, or a geometry that cannot be restored): the
    // dialog opens over its parent, as the first time.
    QRect frame;
    if (!restoreSavedGeometry(widget, saved, &frame)) {
        if (adjustIfUnsaved)
            widget->adjustSize();
        return;
    }
    // Saved on a screen that is gone, or on a larger one: a dialog's share of its
    // screen, in its middle. A place within the screens is kept as it was.
    if (!liesWithin(frame, desktopAreas(widget)))
        fitWindowToScreen(widget, DialogShare, LeastSize::GivesWay, Placement::Centred);
}

int availableScreenHeight(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    return screen ? screen->availableSize().height() : 0;
}

int sizeHintHeight(const QWidget *widget)
{
    return widget ? widget->sizeHint().height() : 0;
}

void placeOnScreen(QWidget *window, QScreen *screen)
{
    if (!window || !screen)
        return;
    // The screen is chosen on the native window, made for it before the widget
    // shows. The widget must not stay native by it: a native widget put back into
    // a parent keeps its own window server window, which the window manager, still
    // letting go of the top-level, can take back to the desktop on its own.
    window->winId();
    if (window->isWindow())
        window->setAttribute(Qt::WA_NativeWindow, false);
    if (QWindow *handle = window->windowHandle())
        handle->setScreen(screen);
    window->setGeometry(screen->geometry());
}
