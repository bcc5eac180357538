/*
 * Moves terms between a table, the keyboard and the clipboard, and leaves it to the derived class
 * what a row holds. Adding and pasting append rows through its virtual methods while the table's
 * signals are blocked, then emit contentChanged() once, however many rows came in. Copying
 * collects the derived class's rows in a Dataset, which writes the text, and pasting reads such
 * text with the parser here.
 */
#include "parameters/termstablewidget.h"

#include "core/dataset.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "widgets/warningframe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace {

// RFC 4180 text as rows of cells. The file reader of delimited text folds a CR LF
// inside a quoted cell into LF; terms must come back exactly, so the clipboard has
// this reader of its own. Rows whose cells are all empty are left out.
QList<QStringList> parseCommaSeparated(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted part of the field
    bool rowHasText = false; // a cell of the row is not empty
    const auto endField = [&] {
        rowHasText = rowHasText || !field.isEmpty();
        row.append(field);
        field.clear();
    };
    // Blank lines, and lines such as ",,", leave rowHasText false and are dropped. The row is
    // cleared either way, so the next line starts empty.
    const auto endRow = [&] {
        endField();
        if (rowHasText)
            rows.append(row);
        row.clear();
        rowHasText = false;
    };
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, commas and line breaks are text. A doubled quote adds one quote and
            // skips its second half; a lone one ends the quoted part. So "a ""b"", c" becomes the
            // single cell a "b", c.
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < size && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    // Text without a final line break still has its last row open here; after a final break both
    // are empty and no extra row is made.
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace

TermsTableWidget::TermsTableWidget(QWidget *parent, const QString &placeholder)
    : TableWidget(parent, true), m_placeholder(placeholder)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void TermsTableWidget::onAdd()
{
    {
        SignalBlockerList blocker(this);
        appendNewTerm();
        const int row = lastRow();
        scrollTo(model()->index(row, 0));
        setFocus(Qt::OtherFocusReason);
        setCurrentCell(row, 0);
    }
    updateGeometry();
    emit contentChanged();
}

void TermsTableWidget::onPaste()
{
    const QList<QStringList> rows = parseCommaSeparated(mimeDataText(QGuiApplication::clipboard()->mimeData()));
    if (rows.isEmpty())
        return;
    int columnCount = 0;
    for (const QStringList &row : rows)
        columnCount = std::max(columnCount, int(row.size()));
    {
        // The blocker's scope must end before contentChanged() is emitted, as a blocked object
        // emits nothing.
        SignalBlockerList blocker(this);
        for (QStringList cells : rows) {
            // Short rows are padded to the widest one: the lines "a,b" and "c" give the cells a, b
            // and c, empty.
            while (cells.size() < columnCount)
                cells.append(QString());
            appendPastedTerm(cells, columnCount);
        }
    }
    updateGeometry();
    emit contentChanged();
}

void TermsTableWidget::onCopy()
{
    const QList<QStringList> rows = copiedRows();
    Dataset table;
    int columnCount = 0;
    for (const QStringList &row : rows)
        columnCount = std::max(columnCount, int(row.size()));
    table.setColumnCount(columnCount);
    for (const QStringList &row : rows)
        table.appendRow(row, true);
    const QString text = table.toText(0);
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("text/csv"), text.toUtf8());
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TermsTableWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        onAdd();
        return;
    }
    // Without selected rows the key goes on to the base class.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && hasSelectedRows()) {
        onDel();
        return;
    }
    TableWidget::keyPressEvent(event);
}

void TermsTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    if (rowCount() > 0)
        return;
    drawPlaceholderText(viewport(), m_placeholder, false);
    if (isEnabled())
        drawWarningFrame(viewport(), viewport()->rect().adjusted(1, 1, -1, -1));
}
