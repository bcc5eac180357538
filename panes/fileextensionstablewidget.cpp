/*
 * Edits a map from file extension to file type as a two-column grid. setFileTypes() must run
 * before setExtensionTypes(), because the combos are filled from the names it prepares. The grid
 * itself holds the edits: extensionTypes() and checkDuplicates() both read the rows back through
 * extensionAt(), so they agree on what counts as the same extension.
 */
#include "panes/fileextensionstablewidget.h"

#include "core/filetype.h"
#include "core/ui/signalblockerlist.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSet>

FileExtensionsTableWidget::FileExtensionsTableWidget(QWidget *parent) : TableWidget(parent, false)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
}

void FileExtensionsTableWidget::setFileTypes(const QList<int> &types, const QMap<QString, int> &defaults)
{
    m_typeNames.clear();
    for (int type : types)
        m_typeNames.append(fileTypeName(type));
    m_typeNames.sort();
    m_typeByIndex.clear();
    // Links each sorted name back to its type. If types 3 and 1 are named "B" and "A", the names
    // sort to A, B and the map becomes 0 -> 1, 1 -> 3.
    for (int i = 0; i < m_typeNames.size(); ++i) {
        for (int type : types) {
            if (fileTypeName(type) == m_typeNames.at(i))
                m_typeByIndex.insert(i, type);
        }
    }
    m_defaultTypes = defaults;
}

void FileExtensionsTableWidget::setExtensionTypes(const QMap<QString, int> &map)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Extension"), tr("Default Type")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setRowCount(map.size());
    int row = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++row) {
        setItem(row, 0, new QTableWidgetItem(it.key()));
        setComboBoxCell(row, 1, m_typeNames, indexForType(it.value()));
    }
}

int FileExtensionsTableWidget::indexForType(int type) const
{
    for (auto it = m_typeByIndex.constBegin(); it != m_typeByIndex.constEnd(); ++it) {
        if (it.value() == type)
            return it.key();
    }
    return -1;
}

QString FileExtensionsTableWidget::extensionAt(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    // Works on a copy, so the cell keeps what was typed. ".CSV " gives "csv", and inner dots go
    // too: "tar.gz" gives "targz". A row without an item gives an empty string.
    return cell ? cell->text().remove(QLatin1Char('.')).toLower().trimmed() : QString();
}

QMap<QString, int> FileExtensionsTableWidget::extensionTypes() const
{
    QMap<QString, int> map;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *combo = qobject_cast<const QComboBox *>(cellWidget(row, 1));
        // A missing combo, or one with no current entry (index -1), falls back to the delimited
        // type.
        const int type = combo ? m_typeByIndex.value(combo->currentIndex(), FileTypeDelimited) : FileTypeDelimited;
        // A later row replaces an earlier one with the same extension, so run checkDuplicates()
        // first if that matters.
        map.insert(extensionAt(row), type);
    }
    return map;
}

bool FileExtensionsTableWidget::checkDuplicates(QString *error) const
{
    QSet<QString> seen;
    for (int row = 0; row < rowCount(); ++row) {
        const QString extension = extensionAt(row);
        // Compares the normalized form: ".CSV" and "csv" clash, and so do two blank rows.
        if (seen.contains(extension)) {
            if (error)
                *error = tr("Extension '%1' appears more than once").arg(extension);
            return false;
        }
        seen.insert(extension);
    }
    return true;
}

void FileExtensionsTableWidget::onAdd()
{
    {
        SignalBlockerList blocker(this);
        const int row = rowCount();
        setRowCount(row + 1);
        // Column 0 gets no item here; extensionAt() copes with that until the user types
        // something.
        setComboBoxCell(row, 1, m_typeNames, 0);
        setFocus(Qt::OtherFocusReason);
        setCurrentCell(row, 0);
    }
    updateGeometry();
    emit contentChanged();
}

void FileExtensionsTableWidget::onDel()
{
    TableWidget::onDel();
}

void FileExtensionsTableWidget::onDefault()
{
    setExtensionTypes(m_defaultTypes);
    emit contentChanged();
}
