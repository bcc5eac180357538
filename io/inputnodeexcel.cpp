// The input item's reading of a workbook sheet.
#include "io/inputnode.h"

#include "io/excel/excelreading.h"

#include <new>

// Loads the worksheet straight into m_dataset, then turns the outcome into the node's status, its
// warnings and its notes on skipped rows and columns. A failed read ends early in status Error;
// only a successful one reaches UpToDate and brings the watcher in line with m_watching.
void InputNode::readExcelFile()
{
    int emptyRows = 0;
    int hiddenColumns = 0;
    int hiddenRows = 0;
    QString error;
    QStringList warnings;
    bool ok = false;
    try {
        ok = readExcelSheet(fileType(), location(false), worksheet(), m_trimWhitespace, m_simplifyWhitespace,
                            m_ignoreEmptyRows, m_ignoredRows, m_ignoreHiddenExcelColumns, m_ignoreHiddenExcelRows,
                            &m_dataset, &emptyRows, &hiddenColumns, &hiddenRows, &error, this, &warnings);
    } catch (const std::bad_alloc &) {
        // Running out of memory can leave the table half filled, so it is emptied; ok is still
        // false, which sends the message through the error branch below.
        m_dataset.clear();
        error = QStringLiteral("'%1' is too big for Quarrow to read.").arg(location(false));
    }
    if (!ok) {
        setStatus(Error, true);
        if (!error.isEmpty())
            m_warnings.append(error);
        return;
    }
    m_warnings += warnings;
    if (hiddenRows > 0)
        m_infos.append(QStringLiteral("%1 hidden row(s) ignored").arg(hiddenRows));
    if (hiddenColumns > 0)
        m_infos.append(QStringLiteral("%1 hidden column(s) ignored").arg(hiddenColumns));
    if (emptyRows > 0)
        m_infos.append(QStringLiteral("%1 empty row(s) ignored").arg(emptyRows));
    setStatus(UpToDate, false);
    if (m_watching)
        startWatching(location(false));
    else
        stopWatching();
}
