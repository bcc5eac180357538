/*
 * Shows old and new column names side by side and changes the new ones by typing or in bulk. The
 * item in the second column is the one store of a new name: the delegate passes keystrokes to
 * onNameEdited, and the bulk actions write through setNewName. After writing, they refresh the
 * bold marks and then emit contentChanged once, which is how an owner learns of the change;
 * setNames instead fills the table with signals blocked. addPrefixSuffix and replaceInNames share
 * a routine that can also count without changing anything, which gives a dialog its preview.
 */
#include "parameters/renamecolumnstablewidget.h"

#include "core/dataset.h"
#include "core/texthelpers.h"
#include "core/ui/dialogservice.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "parameters/focusselectlineedit.h"
#include "parameters/prefixsuffixdialog.h"
#include "parameters/replacedialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTextStream>

const QString RenameColumnsTableWidget::noRenameMarker = QStringLiteral("*NORENAME*");

namespace {

constexpr int OldColumn = 0;
constexpr int NewColumn = 1;
constexpr int BoldWeight = 75;
constexpr int NormalWeight = 50;
// A font from this weight on counts as bold.
constexpr int LeastBoldWeight = 58;

// Edits a new name in a FocusSelectLineEdit and hands every keystroke on at once,
// not only when the field closes.
class NewNameDelegate : public QStyledItemDelegate
{
public:
    // The table becomes the parent and so deletes the delegate; setItemDelegateForColumn takes no
    // ownership.
    NewNameDelegate(RenameColumnsTableWidget *table, std::function<void(int, const QString &)> edited)
        : QStyledItemDelegate(table), m_edited(std::move(edited))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new FocusSelectLineEdit(parent);
        edit->setAttribute(Qt::WA_MacSmallSize);
        // A persistent index follows its cell when rows shift and turns invalid when the row goes,
        // as when setNames empties the table under an open editor. The callback is copied too, so
        // the lambda does not reach into the delegate.
        const QPersistentModelIndex cell(index);
        const auto edited = m_edited;
        QObject::connect(edit, &QLineEdit::textEdited, edit, [cell, edited](const QString &text) {
            if (cell.isValid())
                edited(cell.row(), text);
        });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The item follows every keystroke; setting the same text again would move
        // the cursor to the end.
        if (edit->text() != text)
            edit->setText(text);
        // Takes over the cell's font, so the field shows the same bold mark as the item beneath
        // it.
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid() && edit->font() != font.value<QFont>())
            edit->setFont(font.value<QFont>());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

private:
    std::function<void(int, const QString &)> m_edited;
};

bool isBold(const QTableWidgetItem *item)
{
    return item->font().weight() >= LeastBoldWeight;
}

} // namespace

RenameColumnsTableWidget::RenameColumnsTableWidget(QWidget *parent) : ColumnsTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Old name"), QStringLiteral("New name")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setItemDelegateForColumn(NewColumn, new NewNameDelegate(this, [this](int row, const QString &text) {
                                 onNameEdited(row, text);
                             }));
}

RenameColumnsTableWidget::~RenameColumnsTableWidget() = default;

void RenameColumnsTableWidget::setNames(const QStringList &oldNames, const QStringList &newNames)
{
    UpdateBlocker updates(this);
    const bool wasBlocked = blockSignals(true);
    // Dropping to zero rows first deletes the old items, so no text or font carries over from the
    // previous columns.
    setRowCount(0);
    setRowCount(oldNames.size());
    for (int row = 0; row < oldNames.size(); ++row) {
        auto *old = new QTableWidgetItem(oldNames.at(row));
        old->setFlags(Qt::NoItemFlags);
        setItem(row, OldColumn, old);
        // A list shorter than oldNames gives the marker for the missing rows: old names a, b with
        // the one new name x show x and b.
        QString name = newNames.value(row, noRenameMarker);
        if (name == noRenameMarker)
            name = oldNames.at(row);
        auto *edit = new QTableWidgetItem(name);
        edit->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        setItem(row, NewColumn, edit);
    }
    updateChangedMarks();
    // Restores the earlier state instead of simply unblocking, as the caller may hold a block of
    // its own; RenameColumnsParameterWidget does while it loads.
    blockSignals(wasBlocked);
    updateGeometry();
}

QString RenameColumnsTableWidget::oldName(int row) const
{
    const QTableWidgetItem *old = item(row, OldColumn);
    return old ? old->text() : QString();
}

QString RenameColumnsTableWidget::newName(int row) const
{
    const QTableWidgetItem *edit = item(row, NewColumn);
    return edit ? edit->text() : QString();
}

QStringList RenameColumnsTableWidget::newNames() const
{
    QStringList names;
    names.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QString name = newName(row);
        names.append(name == oldName(row) ? noRenameMarker : name);
    }
    return names;
}

void RenameColumnsTableWidget::setNewName(int row, const QString &name)
{
    if (QTableWidgetItem *edit = item(row, NewColumn))
        edit->setText(name);
}

void RenameColumnsTableWidget::updateChangedMarks()
{
    QFont bold = font();
    bold.setWeight(BoldWeight);
    QFont normal = font();
    normal.setWeight(NormalWeight);
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem *edit = item(row, NewColumn);
        if (!edit)
            continue;
        const bool changed = edit->text() != oldName(row);
        // Only on a change of weight: each font set repaints the cell.
        if (changed != isBold(edit) || !edit->data(Qt::FontRole).isValid())
            edit->setFont(changed ? bold : normal);
    }
}

void RenameColumnsTableWidget::onItemChanged()
{
    updateChangedMarks();
    emit contentChanged();
}

void RenameColumnsTableWidget::onNameEdited(int row, const QString &name)
{
    setNewName(row, name);
    onItemChanged();
}

// Stores change(row) for each row that has a new-name item, then reports once for the lot. The
// inner scope ends the blocker before the signal goes out. The signal is sent even if no name came
// out different.
template <typename Change>
void RenameColumnsTableWidget::changeEveryName(Change change)
{
    {
        UpdateBlocker updates(this);
        for (int row = 0; row < rowCount(); ++row) {
            if (item(row, NewColumn))
                setNewName(row, change(row));
        }
        updateChangedMarks();
    }
    emit contentChanged();
}

void RenameColumnsTableWidget::onUpper()
{
    changeEveryName([this](int row) { return newName(row).toUpper(); });
}

void RenameColumnsTableWidget::onLower()
{
    changeEveryName([this](int row) { return newName(row).toLower(); });
}

void RenameColumnsTableWidget::onTitle()
{
    changeEveryName([this](int row) { return toTitleCase(newName(row)); });
}

void RenameColumnsTableWidget::onReset()
{
    changeEveryName([this](int row) { return oldName(row); });
}

// Keeps the first use of a name and numbers the later ones from 2: a, a, a become a, a-2, a-3.
// Names made here count as used too, so a, a, a-2 become a, a-2, a-2-2. The comparison is by exact
// text, so A and a do not clash. A table without duplicates sends no signal.
void RenameColumnsTableWidget::onUnique()
{
    int changed = 0;
    {
        UpdateBlocker updates(this);
        QSet<QString> used;
        used.reserve(rowCount());
        // The last number tried per name: numbers never come free again, so the
        // search for a name seen many times goes on from there.
        QHash<QString, int> lastNumber;
        for (int row = 0; row < rowCount(); ++row) {
            if (!item(row, NewColumn))
                continue;
            const QString name = newName(row);
            if (!used.contains(name)) {
                used.insert(name);
                continue;
            }
            // Starts at 1 because the loop raises the number before its first try.
            int number = lastNumber.value(name, 1);
            QString candidate;
            do {
                candidate = name + QLatin1Char('-') + QString::number(++number);
            } while (used.contains(candidate));
            lastNumber.insert(name, number);
            used.insert(candidate);
            setNewName(row, candidate);
            ++changed;
        }
        if (changed > 0)
            updateChangedMarks();
    }
    if (changed > 0)
        emit contentChanged();
}

void RenameColumnsTableWidget::onReplace()
{
    ReplaceDialog dialog(this);
    execDialog(&dialog);
}

void RenameColumnsTableWidget::onPrefixSuffix()
{
    PrefixSuffixDialog dialog(this);
    execDialog(&dialog);
}

void RenameColumnsTableWidget::onPaste()
{
    QString text = mimeDataText(QGuiApplication::clipboard()->mimeData());
    if (text.isEmpty())
        return;
    QTextStream stream(&text);
    Dataset pasted(stream, QLatin1Char(','), 0, false, false, true);
    // Names come as one spreadsheet row: only the first line counts.
    pasted.setHasHeader(true);
    if (!pasted.hasColumns())
        return;
    const QStringList names = pasted.columnNames();
    // Surplus pasted names are dropped, and rows beyond the pasted ones keep their new names:
    // three names on five rows change rows 0 to 2.
    const int count = std::min(names.size(), rowCount());
    for (int row = 0; row < count; ++row)
        setNewName(row, names.at(row));
    updateChangedMarks();
    emit contentChanged();
}

void RenameColumnsTableWidget::onCopy()
{
    QStringList names;
    names.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        names.append(newName(row));
    // The names travel as the header of a dataset without rows, matching onPaste, which reads them
    // back from a header.
    Dataset header;
    header.setHeader(names);
    QGuiApplication::clipboard()->setText(header.toText(0));
}

// Offers each current name to candidate and counts those that come back different; a name returned
// unchanged is left alone. With apply false nothing is written or signalled, so a dialog can ask
// again after each edit. With apply true the marks and the signal follow once, after the last row,
// and only if a name changed.
template <typename Candidate>
int RenameColumnsTableWidget::applyCandidates(Candidate candidate, bool apply, QString *example)
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (!item(row, NewColumn))
            continue;
        const QString current = newName(row);
        const QString changed = candidate(current);
        if (changed == current)
            continue;
        if (apply)
            setNewName(row, changed);
        // Both texts go into one arg call, so a %2 inside a column name is not taken for a place
        // marker.
        if (count == 0 && example)
            *example = QStringLiteral("\"%1\"->\"%2\"").arg(current, changed);
        ++count;
    }
    if (apply && count > 0) {
        updateChangedMarks();
        emit contentChanged();
    }
    return count;
}

// The skip test is case-sensitive: with the prefix x_ the name x_a stays as it is, while X_a
// becomes x_X_a.
int RenameColumnsTableWidget::addPrefixSuffix(bool prefix, const QString &text, bool skipIfPresent, bool apply,
                                              QString *example)
{
    if (text.isEmpty() || rowCount() == 0)
        return 0;
    return applyCandidates(
        [&](const QString &current) {
            if (prefix)
                return skipIfPresent && current.startsWith(text) ? current : text + current;
            return skipIfPresent && current.endsWith(text) ? current : current + text;
        },
        apply, example);
}

int RenameColumnsTableWidget::replaceInNames(int matchType, const QString &find, const QString &replaceWith,
                                             bool caseSensitive, bool apply, QString *example)
{
    if (find.isEmpty() || rowCount() == 0)
        return 0;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (matchType) {
    case 1: {
        // Compares the whole name: with case ignored, ab as the text to find replaces AB but
        // leaves abc alone.
        const QString lowerFind = find.toLower();
        return applyCandidates(
            [&](const QString &current) {
                const bool equal = caseSensitive ? current == find : current.toLower() == lowerFind;
                return equal ? replaceWith : current;
            },
            apply, example);
    }
    case 2: {
        const QRegularExpression pattern(find, caseSensitive ? QRegularExpression::NoPatternOption
                                                             : QRegularExpression::CaseInsensitiveOption);
        if (!pattern.isValid())
            return 0;
        // QString::replace works in place, hence the copy of the name. In this mode \1 in
        // replaceWith stands for the first captured group.
        return applyCandidates([&](const QString &current) { return QString(current).replace(pattern, replaceWith); },
                               apply, example);
    }
    default:
        return applyCandidates(
            [&](const QString &current) { return QString(current).replace(find, replaceWith, cs); }, apply,
            example);
    }
}
