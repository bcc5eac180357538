/*
 * Shows replace terms in a three-column grid whose cells hold widgets, and reads the terms back
 * from those widgets. Loading, adding and pasting end in setRow(), which builds the widgets of a
 * row that must already exist. In the other direction, readRow() supplies terms(), and through it
 * copying, as well as the starting values of a pasted term. The index of a row's combo box serves
 * as its match type number throughout.
 */
#include "parameters/replacetablewidget.h"

#include "core/numbertext.h"
#include "core/options.h"
#include "core/ui/signalblockerlist.h"
#include "parameters/invalidregexmark.h"
#include "transforms/framework/parametervalues.h"
#include "widgets/lineeditwithinsertcontrolchars.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>

namespace {

const QString replaceVariablesHint =
    QStringLiteral("\nYou can use column variables. e.g. $(1) to reference the first column value.");

// The find field takes text only for the types that match a text; its text is
// kept either way.
void updateFindField(QLineEdit *find, int matchType)
{
    find->setEnabled(replaceMatchTypeNeedsText(matchType));
    markInvalidRegex(find, matchType == ReplaceRegex);
}

} // namespace

ReplaceTableWidget::ReplaceTableWidget(QWidget *parent)
    : TermsTableWidget(parent, QStringLiteral("Add replace terms"))
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Match Type"), QStringLiteral("Replace"), QStringLiteral("With")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // setRow() and readRow() use the combo box index as the match type, so this works only while
    // replaceMatchTypeValues() yields 0, 1, 2 and so on in that order.
    for (int type : replaceMatchTypeValues())
        m_matchTypeNames.append(replaceMatchTypeName(type));
}

void ReplaceTableWidget::setTerms(const QList<ReplaceTerm> &terms)
{
    SignalBlockerList blocker(this);
    // Going through zero rows discards the old cell widgets before the new rows are made.
    setRowCount(0);
    setRowCount(terms.size());
    for (int row = 0; row < terms.size(); ++row)
        setRow(row, terms.at(row));
    scrollToTop();
}

QList<ReplaceTerm> ReplaceTableWidget::terms() const
{
    QList<ReplaceTerm> list;
    list.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        ReplaceTerm term;
        // A row that lacks one of its widgets is left out, so the list can be shorter than
        // rowCount().
        if (readRow(row, &term))
            list.append(term);
    }
    return list;
}

bool ReplaceTableWidget::readRow(int row, ReplaceTerm *term) const
{
    // The three casts are checked before anything is written: on false the caller's term is
    // unchanged.
    const auto *combo = qobject_cast<const QComboBox *>(cellWidget(row, 0));
    const auto *find = qobject_cast<const LineEditWithInsertControlChars *>(cellWidget(row, 1));
    const auto *with = qobject_cast<const LineEditWithInsertControlChars *>(cellWidget(row, 2));
    if (!combo || !find || !with)
        return false;
    term->matchType = toReplaceMatchType(combo->currentIndex());
    term->replace = find->text();
    term->with = with->text();
    return true;
}

void ReplaceTableWidget::setRow(int row, const ReplaceTerm &term)
{
    if (row < 0 || row >= rowCount())
        return;
    SignalBlockerList blocker(this);
    QComboBox *combo = setComboBoxCell(row, 0, m_matchTypeNames, toReplaceMatchType(term.matchType));
    combo->setToolTip(QStringLiteral("The match type."));

    // Builds one text cell and returns it, so that the find field can be wired up further below.
    // An edit is passed on as the table's own contentChanged.
    const auto addField = [this, row](int column, const QString &text, const QString &toolTip) {
        auto *field = new LineEditWithInsertControlChars(this);
        field->setAttribute(Qt::WA_MacSmallSize);
        field->setText(text);
        field->setToolTip(toolTip);
        setCellWidget(row, column, field);
        // textEdited reports the user's typing but not setText(), so filling a cell from code does
        // not count as a change.
        connect(field, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
        return field;
    };
    LineEditWithInsertControlChars *find =
        addField(1, term.replace, QStringLiteral("The value to replace.") + replaceVariablesHint);
    addField(2, term.with, QStringLiteral("The value to replace it with.") + replaceVariablesHint);
    // The first state is set by hand, because the connection below reacts only to later changes of
    // the type.
    updateFindField(find, combo->currentIndex());

    // The widgets of a row move together, so each can hold the others.
    QPointer<QComboBox> typeCombo = combo;
    // The find field is the context object, so Qt drops this connection when the field is deleted
    // and the captured pointer is not used after that.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), find,
            [find](int type) { updateFindField(find, type); });
    // The combo box may be deleted before the field; the guarded pointer is then null and the text
    // is treated as not being a regular expression.
    connect(find, &QLineEdit::textEdited, find, [find, typeCombo] {
        markInvalidRegex(find, typeCombo && typeCombo->currentIndex() == ReplaceRegex);
    });
}

void ReplaceTableWidget::appendRow(const ReplaceTerm &term)
{
    const int row = rowCount();
    insertRow(row);
    setRow(row, term);
}

void ReplaceTableWidget::appendNewTerm()
{
    appendRow(ReplaceTerm());
}

void ReplaceTableWidget::appendPastedTerm(const QStringList &cells, int columnCount)
{
    // Cells that the paste does not supply keep the values of the row given by lastRow(), or the
    // defaults in an empty table. If that row holds type 1, "a" and "b", a single pasted cell "x"
    // gives type 1, "x" and "b", while two cells "x" and "y" give type 1, "x" and "y".
    ReplaceTerm term;
    if (rowCount() > 0)
        readRow(lastRow(), &term);
    // Columns after the third are ignored. The cells list must hold as many entries as the branch
    // reads, since at() does no recovery from a bad index.
    if (columnCount >= 3) {
        term.matchType = toReplaceMatchType(textToInt(cells.at(0), true, false));
        term.replace = cells.at(1);
        term.with = cells.at(2);
    } else if (columnCount == 2) {
        term.replace = cells.at(0);
        term.with = cells.at(1);
    } else if (columnCount == 1) {
        term.replace = cells.at(0);
    }
    appendRow(term);
}

QList<QStringList> ReplaceTableWidget::copiedRows() const
{
    QList<QStringList> rows;
    const QList<ReplaceTerm> list = terms();
    rows.reserve(list.size());
    // The cell order matches the three-column branch of appendPastedTerm(), so the two have to
    // change together.
    for (const ReplaceTerm &term : list)
        rows.append({QString::number(term.matchType), term.replace, term.with});
    return rows;
}
