// The output item's write of a workbook sheet, with styling from a template sheet.
#include "io/outputnode.h"

#include "core/paths.h"
#include "core/ui/uihelpers.h"
#include "io/excel/excelwriting.h"
#include "io/textfileoutput.h"
#include "core/filetype.h"
#include "core/options.h"

#include <QDir>
#include <QFileInfo>

bool OutputNode::writeExcelOutput(const QString &path, const QString &sheet, const Dataset &dataset,
                                  const QMap<int, int> &columnFormats, const QMap<int, QString> &dateFormats)
{
    // A workbook the multiple-file write under way has already written takes its
    // later sheets beside the earlier ones, in every write mode.
    const bool ofThisWrite = m_workbooksOfThisWrite.contains(path);
    bool loadExisting = false;
    switch (m_options.writeMode) {
    case WriteModeDisabled:
        return false;
    case WriteModeNew:
        if (ofThisWrite) {
            loadExisting = true;
        } else if (QFileInfo::exists(path)) {
            m_warnings.append(newModeKeptWarning(path));
            return false;
        }
        break;
    case WriteModeAppend:
        break;
    default:
        loadExisting = m_options.excelOverwriteMode == 1 || ofThisWrite;
        break;
    }
    const QString sheetName = sheetWritten(sheet);
    QString error;
    bool notPlaced = false;
    const auto write = [&] {
        // A batch's first append to a workbook that was there before it makes a new
        // workbook in its place, which takes its old one's place only once saved.
        const bool whole = m_appendWrite == AppendWrite::Whole;
        const bool append = m_options.writeMode == WriteModeAppend && !whole;
        const bool header = whole ? m_options.writeHeader : shouldWriteHeader(path, sheetName);
        error.clear();
        return writeExcelSheet(fileType(), path, sheetName, loadExisting || append, append, dataset, columnFormats,
                               dateFormats, header, &error, this, &m_warnings, &notPlaced);
    };
    bool ok = write();
    if (!ok && notPlaced && m_appendWrite == AppendWrite::Whole) {
        // The new workbook could not take the old one's place (a file that may only
        // grow): it is as it was, and is appended to as a text file would be.
        m_appendWrite = AppendWrite::UnableToClear;
        ok = write();
    }
    if (!ok && !error.isEmpty())
        m_warnings.append(error);
    if (ok && m_options.outputType == OutputMultipleFiles)
        m_workbooksOfThisWrite.insert(path);

    const QString templateText = m_options.excelStyleTemplatePath.trimmed();
    if (!m_options.useStyleTemplate || templateText.isEmpty())
        return ok;
    const QString templateSheet = sheetNameFromPath(templateText);
    QString templatePath = pathWithoutSheet(templateText);
    if (QDir::isRelativePath(templatePath)) {
        const QString document = currentDocumentPath();
        if (document.isEmpty()) {
            m_warnings.append(QStringLiteral("Relative file path for '%1', but .transform not saved for it to be "
                                             "relative to.")
                                  .arg(templateText));
            return ok;
        }
        templatePath = absolutePath(templatePath, QFileInfo(document).absolutePath());
    }
    const int templateType = QFileInfo(templatePath).suffix() == QLatin1String("xls") ? FileTypeExcelXls
                                                                                      : FileTypeExcelXlsx;
    QString styleError;
    if (copyExcelStyling(templateType, templatePath, templateSheet, fileType(), path, sheetName, &styleError,
                         &m_warnings))
        m_infos.append(QStringLiteral("Copied styling from '%1[%2]'.").arg(templatePath, templateSheet));
    else
        m_warnings.append(
            QStringLiteral("Unable to copy styling from '%1[%2].\n%3").arg(templatePath, templateSheet, styleError));
    return ok;
}
