// The output item's write of one file (or sheet) per value of its files column.
#include "io/outputnode.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "io/textfileoutput.h"
#include "graph/nodeprogress.h"
#include "core/filetype.h"
#include "settings/fileextensions.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <optional>

namespace {
// Splits the output table by the values of one column and writes each group of rows to the file,
// or workbook sheet, that its value names. A first pass resolves and checks each value and groups
// row numbers under a key of absolute path and sheet. An optional question then lists the targets,
// and a second pass builds one table a key and hands it to writeExpandedFile. Problems with single
// rows do not stop the write: they are gathered as warnings and make the result false at the end.
// The set of workbooks already written ties the second pass to writeExcelOutput, which adds later
// sheets to them.
constexpr int MessageLimit = 1000;

// A function-local static, so one handler serves all output nodes and is built on first use.
OutputNode::FilesConfirmation &filesConfirmation()
{
    static OutputNode::FilesConfirmation confirmation;
    return confirmation;
}

// The map without the files column's entry, later columns moved one place left, as
// in the tables written.
template <typename T>
QMap<int, T> withoutColumn(const QMap<int, T> &map, int column)
{
    QMap<int, T> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // With column 2 removed, keys 0, 2 and 3 become 0 and 2: the entry of 0 stays, that of 2
        // is dropped and that of 3 moves to 2.
        if (it.key() < column)
            result.insert(it.key(), it.value());
        else if (it.key() > column)
            result.insert(it.key() - 1, it.value());
    }
    return result;
}
}

// Replaces the handler for all output nodes; with an empty one, files are written without a
// question.
void OutputNode::setFilesConfirmation(FilesConfirmation confirmation)
{
    filesConfirmation() = std::move(confirmation);
}

// Returns true only if something was written and no row or target was left out, so a false result
// can still mean that files were written.
bool OutputNode::writeMultipleFiles()
{
    if (m_options.writeMode == WriteModeDisabled)
        return false;
    const Node *input = inputNode();
    // The index is looked up in the input's table but used on m_dataset, so both must have their
    // columns in the same order. A missing input or an unset column gives -1 and ends the write
    // below.
    const int filesColumn =
        input && !m_options.filesColumn.isNull() ? input->dataset()->columnIndex(m_options.filesColumn).value() : -1;
    if (filesColumn < 0) {
        m_warnings.append(QStringLiteral("No column set for 'Files column'.\n"));
        return false;
    }

    const QSet<QString> blocked = extensionSet(
        settings() ? settings()->blockedOutputExtensions() : Settings::defaultBlockedOutputExtensions());
    // Read only for a relative name: the files written then depend on where the
    // document is saved (see Node::readDocumentPath).
    std::optional<QString> documentFolder;
    // The variables of the values are filled in once, before the checks, so that the
    // checks, the confirmation, the writes and the messages all go by the file
    // written; and all with one moment of {date} and {time}.
    std::optional<QHash<QString, QString>> variables;
    const QDateTime now = QDateTime::currentDateTime();
    // Targets keep the order in which the values first appear, which the hash cannot: values b, a,
    // b give targets b, a and row lists b: 0, 2 and a: 1.
    QStringList targets;
    QHash<QString, QList<int>> groups;
    QSet<QString> blockedReported;
    bool warningsFull = m_warnings.size() >= MessageLimit;
    bool infosFull = m_infos.size() >= MessageLimit;
    bool rowsLeftOut = false;
    // Notes that a row was left out even when the list is full and the text is dropped, as the
    // result depends on it. The limit also counts warnings that were there before this write.
    const auto warn = [&](const QString &text) {
        rowsLeftOut = true;
        if (warningsFull)
            return;
        m_warnings.append(text);
        warningsFull = m_warnings.size() >= MessageLimit;
    };

    // Pass 1: every value checked, the rows grouped by the file (and sheet) they name.
    // It looks up folders, slow enough on a large table to report as a write does.
    const int rowCount = m_dataset.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        // This pass takes the first half of the progress: of 4000 rows, row 2000 reports 0.25.
        if (r % 1000 == 0)
            reportWriteProgress(0.5 * r / rowCount);
        const QString row = QString::number(r + 1);
        const QString value = m_dataset.cell(RowIndex(r), ColumnIndex(filesColumn)).trimmed();
        if (value.isEmpty()) {
            warn(QStringLiteral("Empty value for row %1").arg(row));
            continue;
        }
        if (value.endsWith(QLatin1Char('\\')) || value.endsWith(QLatin1Char('/'))) {
            warn(QStringLiteral("no file name for row %1").arg(row));
            continue;
        }
        QString path = pathWithoutSheet(value);
        QString sheet = sheetNameFromPath(value);
        if (path.contains(QLatin1Char('{')) || sheet.contains(QLatin1Char('{'))) {
            // Collected at the first value with a brace, so a table without variables never pays
            // for it.
            if (!variables)
                variables = locationsByAlias(diagramInputs());
            substitutePathVariables(*variables, path, sheet, now);
            // Checked again because a variable's text can leave the path ending in a separator,
            // which the check on the raw value could not see.
            if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) {
                warn(QStringLiteral("no file name for row %1").arg(row));
                continue;
            }
        }
        path = toWindowsPath(path);
        if (QDir::isRelativePath(path)) {
            // Unset means not looked up yet, empty means the document is not saved; so the lookup
            // happens once, however many rows are relative.
            if (!documentFolder) {
                const QString documentPath = currentDocumentPath();
                documentFolder = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
            }
            if (documentFolder->isEmpty()) {
                warn(QStringLiteral("Relative file path for '%1' at row %2, but .transform not saved for it to be "
                                    "relative to.")
                         .arg(value, row));
                continue;
            }
            path = QDir::cleanPath(absolutePath(path, *documentFolder));
        }
        if (QDir::isRelativePath(path)) {
            warn(QStringLiteral("File path not valid for '%1' at row %2").arg(value, row));
            continue;
        }
        const QFileInfo file(path);
        // Folders are not created here: a row whose folder is missing is left out.
        if (!file.absoluteDir().exists()) {
            warn(QStringLiteral("Folder does not exist for '%1' at row %2").arg(value, row));
            continue;
        }
        if (file.fileName().isEmpty()) {
            warn(QStringLiteral("No file name for '%1' at row %2").arg(value, row));
            continue;
        }
        const QString absolute = QDir::toNativeSeparators(file.absoluteFilePath());
        // Checked on the path the value resolves to, whatever it looked like.
        if (blocked.contains(fileExtension(absolute))) {
            rowsLeftOut = true;
            // Many rows can name the same blocked file, so it is reported once a file, not once a
            // row.
            if (!blockedReported.contains(absolute)) {
                blockedReported.insert(absolute);
                warn(QStringLiteral("Extension for '%1' is blocked in 'Preferences>Output Extensions'.").arg(absolute));
            }
            continue;
        }
        // The sheet is part of the key, so two sheets of one workbook are two targets with the
        // same path. The second pass splits the key again.
        const QString key = sheet.isEmpty() ? absolute : appendSheetName(absolute, sheet);
        auto group = groups.find(key);
        if (group == groups.end()) {
            targets.append(key);
            group = groups.insert(key, {});
        }
        group->append(r);
    }

    bool cancelled = false;
    if (!targets.isEmpty() && m_options.confirmFiles) {
        QStringList existing;
        QStringList created;
        // Goes by the workbook's path alone, so a new sheet in a workbook that is there is listed
        // as existing.
        for (const QString &key : qAsConst(targets))
            (QFileInfo::exists(pathWithoutSheet(key)) ? existing : created).append(key);
        const QString noun = isExcel() ? QStringLiteral("file(s)/sheets(s)") : QStringLiteral("file(s)");
        QString text;
        int toWrite = 0;
        if (!existing.isEmpty()) {
            const QString list = existing.join(QLatin1Char('\n'));
            switch (m_options.writeMode) {
            // Existing files do not count towards toWrite here: with 3 existing and 2 new targets,
            // the text ends with 2 to be written.
            case WriteModeNew:
                text = QStringLiteral("%1 existing %2 will not be overwritten:\n%3\n").arg(existing.size()).arg(noun, list);
                break;
            case WriteModeAppend:
                text = QStringLiteral("%1 existing %2 to be appended to:\n%3\n").arg(existing.size()).arg(noun, list);
                toWrite = existing.size();
                break;
            default:
                text = QStringLiteral("%1 existing %2 to be overwritten:\n%3\n").arg(existing.size()).arg(noun, list);
                toWrite = existing.size();
                break;
            }
        }
        if (!created.isEmpty()) {
            // Sorts only the list shown; the files are still written in the order of targets.
            created.sort(Qt::CaseSensitive);
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += QStringLiteral("%1 new %2 to be created:\n%3\n")
                        .arg(intToString(created.size(), true), noun, created.join(QLatin1Char('\n')));
            toWrite += created.size();
        }
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("%1 %2 will be written").arg(intToString(toWrite, true), noun);
        // Reached in New mode when every target exists: there is nothing to agree to, so the write
        // ends without a question.
        if (toWrite == 0) {
            cancelled = true;
        } else if (filesConfirmation() && !UnattendedRunScope::isActive()) {
            // Without a handler, or in an unattended run, this block is skipped and the write goes
            // ahead as if agreed to.
            ArrowCursorScope arrow;
            if (!filesConfirmation()(text)) {
                m_warnings.append(QStringLiteral("Output cancelled by user"));
                cancelled = true;
            }
        }
    }

    // Pass 2: one table a target, without the files column.
    m_workbooksOfThisWrite.clear();
    m_filesWritten.clear();
    // Clears the set on leaving the function too, or a later write would take these workbooks for
    // its own and load them instead of starting anew.
    const auto forgetWorkbooks = qScopeGuard([this] { m_workbooksOfThisWrite.clear(); });
    QSet<QString> keptFiles;
    int written = 0;
    bool failed = false;
    if (!cancelled && !targets.isEmpty()) {
        QMap<int, QString> dateFormats;
        QMap<int, int> excelFormats;
        QMap<int, int> jsonTypes;
        if (isExcel())
            excelFormats = withoutColumn(resolveExcelColumnFormats(dateFormats), filesColumn);
        else if (fileType() == FileTypeJson)
            jsonTypes = withoutColumn(resolveJsonColumnTypes(), filesColumn);
        // Moved only after the call above, which is handed this map while columns still have their
        // original numbers.
        dateFormats = withoutColumn(dateFormats, filesColumn);
        for (const QString &key : qAsConst(targets)) {
            const QString path = pathWithoutSheet(key);
            const QString sheet = sheetNameFromPath(key);
            // In New mode a file that is there is kept whole, and named once, not once
            // a sheet. A workbook this write created takes its later sheets.
            if (m_options.writeMode == WriteModeNew && !m_workbooksOfThisWrite.contains(path)
                && QFileInfo::exists(path)) {
                // Each sheet kept back counts as a failure, though its workbook is named in one
                // warning only.
                failed = true;
                if (!keptFiles.contains(path)) {
                    keptFiles.insert(path);
                    m_warnings.append(newModeKeptWarning(path));
                }
                continue;
            }
            Dataset table;
            table.setColumnCount(m_dataset.columnCount());
            if (m_dataset.hasHeader())
                table.setHeader(m_dataset.header());
            // Row numbers were gathered from top to bottom, so each file keeps the row order of
            // the table.
            for (const int r : groups.value(key))
                table.appendRowOf(m_dataset, RowIndex(r));
            // Removed only after the rows are copied, as they come with all columns of m_dataset.
            // From here the column numbers match the shifted format maps.
            table.removeColumn(ColumnIndex(filesColumn));
            // A target that fails does not stop the others; it only makes the final result false.
            if (!writeExpandedFile(path, sheet, table, excelFormats, dateFormats, jsonTypes)) {
                failed = true;
                continue;
            }
            // Counts targets, so two sheets written to one workbook count as two.
            ++written;
            m_filesWritten.append(key);
            if (!infosFull) {
                m_infos.append(QStringLiteral("Written to '%1'").arg(key));
                infosFull = m_infos.size() >= MessageLimit;
            }
        }
    }

    // Added past the limit on purpose, to show that the list may have been cut short.
    if (warningsFull)
        m_warnings.append(QStringLiteral("\n...etc"));
    if (infosFull)
        m_infos.append(QStringLiteral("\n...etc"));
    if (written > 0)
        m_infos.append(QStringLiteral("%1 file(s) written").arg(written));
    else
        m_warnings.append(QStringLiteral("0 files written"));
    // Rows that were not written end the output in error, after all else is written.
    return written > 0 && !cancelled && !failed && !rowsLeftOut;
}
