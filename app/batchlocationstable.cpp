/*
 * Measures columns by the full text of the location fields in their cells. sizeHintForColumn is
 * the shared measure: fitColumns has the header apply it when columns follow their contents, and
 * evenlySharedWidth uses it to find the table width that equal columns need.
 */
#include "app/batchlocationstable.h"

#include "widgets/browsefilewidget.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {
// A line edit asks for the room of this many x's, whatever it holds.
constexpr int LineEditHintCharacters = 17;
// The cursor and the rounding of the text's measure.
constexpr int TextSlack = 4;

// Swaps the fixed allowance in the field's hint for the real text width. With a hint of 200, an x
// 7 wide and a text of 300, that is 200 - 17 * 7 + 300 + 4 = 385.
int wholeLocationWidth(const BrowseFileWidget *location)
{
    const auto *edit = location->findChild<QLineEdit *>();
    if (!edit)
        return location->sizeHint().width();
    const QFontMetrics metrics = edit->fontMetrics();
    return location->sizeHint().width() - LineEditHintCharacters * metrics.horizontalAdvance(QLatin1Char('x'))
           + metrics.horizontalAdvance(edit->text()) + TextSlack;
}
}

BatchLocationsTable::BatchLocationsTable(QWidget *parent) : TableWidget(parent, false)
{
}

int BatchLocationsTable::sizeHintForColumn(int column) const
{
    int width = TableWidget::sizeHintForColumn(column);
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (const auto *location = qobject_cast<const BrowseFileWidget *>(cellWidget(row, column)))
            widest = std::max(widest, wholeLocationWidth(location));
    }
    // A very long location is cut rather than pushing the other columns out of view.
    if (const QScreen *screen = this->screen())
        widest = std::min(widest, screen->availableGeometry().width() * 2 / 3);
    // The base width is applied after the screen limit, so the limit never cuts below it.
    return std::max(width, widest);
}

void BatchLocationsTable::fitColumns()
{
    // Column 0's mode stands for the whole table; it can be asked only when a column exists.
    if (columnCount() > 0 && horizontalHeader()->sectionResizeMode(0) == QHeaderView::ResizeToContents)
        horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

int BatchLocationsTable::evenlySharedWidth() const
{
    const QHeaderView *header = horizontalHeader();
    int widest = 0;
    int shown = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        ++shown;
        widest = std::max({widest, header->sectionSizeHint(c), sizeHintForColumn(c)});
    }
    // Columns needing 100, 250 and 180 count as 3 * 250. The scroll bar's room is included whether
    // or not it shows.
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + shown * widest;
    const QHeaderView *rows = verticalHeader();
    // isHidden rather than isVisible, which is false for everything until the window is shown.
    if (!rows->isHidden())
        width += std::max(rows->minimumWidth(), rows->sizeHint().width());
    return width;
}
