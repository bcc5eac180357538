/*
 * Writes the table of the single upstream node to a text file, a workbook or several files named
 * by a column. process() takes over the upstream table, binds the column options to its columns,
 * follows those that moved, and goes through writeOutputs() down to the text or Excel writer.
 * Column options are kept by column reference; the numbers of a loaded document wait as texts
 * until an upstream table can resolve them. A counter shared by all outputs tells whether a node's
 * result comes from the latest write under its id. Stop travels as an exception from the progress
 * report up to process().
 */
#include "io/outputnode.h"

#include "core/datasetrelease.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/texthelpers.h"
#include "core/ui/uihelpers.h"
#include "graph/processingstopped.h"
#include "graph/scenecolors.h"
#include "io/appendclearing.h"
#include "io/blockwriter.h"
#include "io/excel/excelreading.h"
#include "io/excel/excelwriting.h"
#include "core/filetype.h"
#include "io/structuredoutput.h"
#include "io/textfileoutput.h"
#include "io/textwriters.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QScopeGuard>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {
// Raised before each write is tried, so the first write is number 1 and 0 is free to mean that a
// node has no write to its name.
quint64 lastWriteNumber = 0;

// The number of the last write of each output, by the output's id (the same in
// every state of the diagram the undo history keeps).
QHash<int, quint64> &lastWriteNumbers()
{
    static QHash<int, quint64> numbers;
    return numbers;
}

OutputNode::InputLookup &inputLookup()
{
    // Shared by all outputs. While it holds no function, diagramInputs() walks the scene instead.
    static OutputNode::InputLookup lookup;
    return lookup;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

InfoRow optionRow(const QString &label, const QString &value)
{
    return makeInfoRow(label, value, false, true);
}
}

OutputNode::OutputNode(int fileType, const QString &path, const QString &sheet, const QString &alias)
    : IONode(MediumFile, ~0u, fileType, QString(), alias, path, sheet, defaultDelimiterForPath(path),
             QLatin1Char('*'), QStringLiteral("UTF-8"))
{
    m_options.quoting = defaultQuotingForPath(path);
    // This is only the wish for a byte order mark; shouldWriteBom() decides for each file. It
    // starts off for JSON, whose standard tells writers not to add one.
    m_options.writeBom = fileType != FileTypeJson;
    // The version, date and time go in as path variables, not as values. fileComment(true) expands
    // them at each write, so the comment carries the time of that write and not the time the node
    // was made.
    m_options.fileComment = QStringLiteral(" File created by %1 %2 at %3 %4 ")
                                .arg(QStringLiteral("Quarrow"), versionPathVariable(), datePathVariable(),
                                     timePathVariable());
}

// Restores an output from its saved values. The column texts hold column numbers, which mean
// nothing without an upstream table, so they are only stored here and marked as pending;
// readPendingColumnTexts() turns them into references later. Column names that go with them can be
// handed in through setPendingColumnNames() before that happens.
OutputNode::OutputNode(int id, int outputType, const QString &filesColumnText, bool confirmFiles, int fileType,
                       const QString &comment, const QString &path, const QString &sheet, int delimiter,
                       QChar customDelimiter, const QString &encoding, bool writeBom, int writeMode,
                       int excelOverwriteMode, const QString &xmlAboveRoot, const QString &xmlRoot,
                       const QString &xmlBelowRoot, const QString &xmlRow, bool htmlEscape, bool removeEmpty,
                       int excelFormatting, const QString &excelColumnFormatsText, int jsonTypes,
                       const QString &jsonColumnTypesText, int quoting, int lineEndings, bool writeHeader,
                       bool headerOnlyIfEmpty, const QString &fileComment, const QString &alias,
                       bool useStyleTemplate, const QString &excelStyleTemplatePath)
    : IONode(MediumFile, uint(id), fileType, comment, alias, path, sheet, delimiter, customDelimiter, encoding),
      m_pendingColumnTexts(true),
      m_filesColumnText(filesColumnText),
      m_excelColumnFormatsText(excelColumnFormatsText),
      m_jsonColumnTypesText(jsonColumnTypesText)
{
    m_options.outputType = outputType;
    m_options.confirmFiles = confirmFiles;
    m_options.excelFormatting = excelFormatting;
    m_options.jsonTypes = jsonTypes;
    m_options.writeBom = writeBom;
    m_options.writeMode = writeMode;
    m_options.excelOverwriteMode = excelOverwriteMode;
    m_options.xmlAboveRoot = xmlAboveRoot;
    m_options.xmlRoot = xmlRoot;
    m_options.xmlBelowRoot = xmlBelowRoot;
    m_options.xmlRow = xmlRow;
    m_options.htmlEscape = htmlEscape;
    m_options.removeEmpty = removeEmpty;
    m_options.quoting = quoting;
    m_options.lineEndings = lineEndings;
    m_options.writeHeader = writeHeader;
    m_options.headerOnlyIfEmpty = headerOnlyIfEmpty;
    m_options.fileComment = fileComment;
    m_options.useStyleTemplate = useStyleTemplate;
    m_options.excelStyleTemplatePath = excelStyleTemplatePath;
}

// The copy keeps the id, so both nodes answer to the same entry in lastWriteNumbers(). The outcome
// of the last write (its number, the files written, whether it was stopped) is not copied here;
// shareResultOf() brings it over.
OutputNode::OutputNode(const OutputNode &source, CloneTag)
    : IONode(MediumFile, uint(source.id()), source.fileType(), source.comment(), source.alias(),
             source.location(false), source.worksheet(), source.delimiter(), source.customDelimiter(),
             source.encoding()),
      m_options(source.m_options),
      // A document's column texts not yet bound go with the copy, to be bound
      // against the copy's upstream table when it runs.
      m_pendingColumnTexts(source.m_pendingColumnTexts),
      m_filesColumnText(source.m_filesColumnText),
      m_excelColumnFormatsText(source.m_excelColumnFormatsText),
      m_jsonColumnTypesText(source.m_jsonColumnTypesText),
      m_filesColumnBinding(source.m_filesColumnBinding),
      m_excelFormatsBinding(source.m_excelFormatsBinding),
      m_jsonTypesBinding(source.m_jsonTypesBinding),
      m_movedColumnInfos(source.m_movedColumnInfos)
{
}

OutputNode::~OutputNode() = default;

QString OutputNode::sheetWritten(const QString &sheet)
{
    return sheet.isEmpty() ? defaultSheetName() : sheet;
}

// Replaces the lookup for every output at once. An empty function brings back the walk through the
// scene.
void OutputNode::setInputLookup(InputLookup lookup)
{
    inputLookup() = std::move(lookup);
}

Node *OutputNode::clone() const
{
    auto *copy = new OutputNode(*this, CloneTag());
    copy->setPos(pos());
    return copy;
}

// The write number has to come along with the result: without it writtenResultIsCurrent() would
// judge the shared result by this node's own earlier write. A node of another class contributes
// only what IONode takes from it.
void OutputNode::shareResultOf(const Node &other)
{
    IONode::shareResultOf(other);
    if (const auto *output = qobject_cast<const OutputNode *>(&other)) {
        m_writeNumber = output->m_writeNumber;
        m_filesWritten = output->m_filesWritten;
        m_stopped = output->m_stopped;
    }
}

// Tells whether a later write under the same id has replaced what this node wrote. If one state of
// the diagram wrote as number 4 and another state of the same output as number 5, the table holds
// 5, so the first answers false and the second true. Number 0 claims no write, so there is nothing
// to be out of date.
bool OutputNode::writtenResultIsCurrent() const
{
    return m_writeNumber == 0 || lastWriteNumbers().value(id()) == m_writeNumber;
}

Node *OutputNode::duplicate(const std::function<QString(const QString &)> &aliasFor) const
{
    auto *copy = static_cast<OutputNode *>(IONode::duplicate(aliasFor));
    // Running the duplicate writes nothing until a mode is chosen, even where its path is the same
    // as the original's.
    copy->setWriteMode(WriteModeDisabled);
    // A multiple-file output has no single path to build an alias on, so a fixed word is offered
    // to aliasFor in its place.
    copy->setAlias(aliasFor(outputType() == OutputSingleFile ? location(false) : QStringLiteral("multifile")));
    return copy;
}

// The checks run from the most special case down. A workbook shows its sheet in brackets, as in
// "sales.xlsx[March]"; a multiple-file output ignores the path, because its names come from the
// data.
QString OutputNode::displayName() const
{
    if (isPreview())
        return QStringLiteral("Output.csv");
    if (m_options.outputType == OutputMultipleFiles)
        return outputFilesName(OutputMultipleFiles);
    const QString fileName = QFileInfo(location(false)).fileName();
    if (isExcel() && !worksheet().isEmpty())
        return QStringLiteral("%1[%2]").arg(fileName, worksheet());
    return fileName.isEmpty() ? QStringLiteral("<no file name>") : fileName;
}

QColor OutputNode::borderColor(bool active) const
{
    return sceneColor(this, ColorRoleOutputBorder, active);
}

QColor OutputNode::boxColor(bool active) const
{
    return sceneColor(this, ColorRoleOutputBox, active);
}

QColor OutputNode::textColor(bool active) const
{
    return sceneColor(this, ColorRoleOutputText, active);
}

// Runs only from the Stale state, so calling it again neither rewrites a finished file nor retries
// a failed one until something makes the node stale. With batch set, the upstream data is released
// at the end, but not after a stop, which returns earlier and leaves the data for the next run.
void OutputNode::process(bool, bool batch)
{
    if (stopProcessingRequested || m_status != Stale)
        return;
    // The table of the last run is often the last copy of a large one.
    releaseDataset(m_dataset);
    // What the last run reported is cleared before any check, so a run that ends at a check below
    // does not go on showing the old files and messages.
    m_writeNumber = 0;
    m_warnings.clear();
    m_infos.clear();
    m_movedColumnInfos.clear();
    m_filesWritten.clear();
    m_stopped = false;
    m_readDocumentPath = false;

    const QList<Node *> upstream = upstreamNodes();
    // Exactly one upstream node is needed. With none or several the node ends up to date with a
    // warning, not in error, and nothing is written.
    if (upstream.size() != 1) {
        setStatus(UpToDate, false);
        m_warnings.append(QStringLiteral("No transforms or inputs connected"));
    } else if (m_options.outputType == OutputSingleFile && isBlocked(m_location)) {
        setStatus(Error, true);
        m_warnings.append(QStringLiteral("The extension for this file is blocked in 'Preferences>Output "
                                         "Extensions':\n%1")
                              .arg(m_location));
    } else {
        setStatus(Processing, false);
        emit processingStart(this);
        // The node keeps this table as its own result. The column options are still resolved
        // against the upstream node's table, reached through inputNode().
        m_dataset = *upstream.first()->dataset();
        // The order counts: pending texts must become column references before those can be
        // followed to moved columns, and both must be done before writeOutputs() reads the
        // options.
        prepareProcessing();
        followMovedColumns();
        QElapsedTimer timer;
        timer.start();
        setProgressFraction(0.0);
        bool ok = true;
        quint64 number = 0;
        // Compared with the count after the write. A difference means the document's path was read
        // during this run, which m_readDocumentPath records.
        const quint64 pathReads = documentPathReads();
        if (m_options.writeMode == WriteModeDisabled) {
            // Disabled still ends as up to date: ok stays true and number stays 0, so no write is
            // claimed and lastWriteNumbers() is left alone.
            m_warnings.append(QStringLiteral("Write mode='%1'").arg(writeModeName(WriteModeDisabled)));
        } else {
            // Numbered before the write: a write that fails or is stopped may
            // have changed the file all the same.
            number = ++lastWriteNumber;
            lastWriteNumbers().insert(id(), number);
            try {
                ok = writeOutputs();
            } catch (const ProcessingStopped &) {
                // Stopped by the user: the file being written was left as it was,
                // and the next run writes it. The messages so far stay, and are
                // shown: they name the files of a multiple-file output that were
                // written whole, which the others were not.
                m_dataset.clear();
                m_stopped = true;
                m_warnings.append(QStringLiteral("Stopped by user"));
                if (m_options.outputType == OutputMultipleFiles)
                    m_infos.append(QStringLiteral("Stopped by user before it finished: %1 file(s) written")
                                       .arg(m_filesWritten.size()));
                setStatus(Stale, false);
                update();
                return;
            }
        }
        m_readDocumentPath = documentPathReads() != pathReads;
        // Taken only on success. After a failed write this node claims nothing, yet the number
        // already entered for its id makes earlier results of the same output count as out of
        // date, since the file may have changed.
        if (ok)
            m_writeNumber = number;
        assignColumnRefs();
        m_processingTime = timer.elapsed();
        m_lastProcessed = QDateTime::currentDateTime();
        setStatus(ok ? UpToDate : Error, false);
        emit processingEnd(this);
        m_dataset.clearStringPools();
    }
    update();
    if (batch)
        releaseUpstreamData();
}

QVariantList OutputNode::toVariantList() const
{
    const auto values = [](const QHash<ColumnRef, int> &choices) {
        QStringList texts;
        for (const int value : choices)
            texts.append(QString::number(value));
        return texts;
    };
    QVariantList list = IONode::toVariantList();
    list << m_options.outputType << m_options.filesColumn.toVariant() << m_options.excelFormatting
         << values(m_options.excelColumnFormats) << m_options.jsonTypes << values(m_options.jsonColumnTypes)
         << m_options.writeBom << m_options.writeMode << m_options.excelOverwriteMode << m_options.xmlAboveRoot
         << m_options.xmlRoot << m_options.xmlBelowRoot << m_options.xmlRow << m_options.htmlEscape
         << m_options.removeEmpty << m_options.quoting << m_options.lineEndings << m_options.writeHeader
         << m_options.headerOnlyIfEmpty << m_options.fileComment << m_options.useStyleTemplate
         << m_options.excelStyleTemplatePath;
    return list;
}

QString OutputNode::description() const
{
    return QStringLiteral("Output to %1.").arg(mediumName(medium(), false));
}

QString OutputNode::helpTopic() const
{
    return QStringLiteral("Output_data");
}

void OutputNode::prepareProcessing()
{
    // Read against the table the texts were written for: an upstream item that
    // failed, or has not run, has none, and the columns they name would be lost.
    const Node *upstream = inputNode();
    // Texts left unread here stay pending and are tried again at the next run.
    if (upstream && upstream->status() == UpToDate)
        readPendingColumnTexts();
}

void OutputNode::choiceMade()
{
    // Made from the columns the upstream table shows: the document's texts are read
    // against that table first, so that they never come back over the choice at the
    // next run. Without columns there is nothing to read them against, and nothing
    // to choose from either.
    const Node *upstream = inputNode();
    // Less strict than prepareProcessing(): the columns are enough here, whatever the status of
    // the upstream node.
    if (upstream && upstream->dataset()->hasColumns())
        readPendingColumnTexts();
}

// Turns the document's column numbers into references, once. The new options are built in local
// variables, then the bindings take their pending names, and last the options are replaced and the
// texts cleared. From then on the options are the only source, and further calls return at the
// first check.
void OutputNode::readPendingColumnTexts()
{
    const Node *upstream = inputNode();
    if (!m_pendingColumnTexts || !upstream)
        return;
    ColumnRef filesColumn;
    QHash<ColumnRef, int> excelFormats;
    QHash<ColumnRef, int> jsonTypes;
    const auto refOfNumber = [this](int number) { return upstreamColumnRefOfNumber(number, {}); };
    // The text holds one column number counted from 1, so "3" means the third column. An empty
    // text, "0" or a text that is not a number leaves no column chosen.
    if (!m_filesColumnText.isEmpty()) {
        const int number = m_filesColumnText.toInt();
        if (number > 0)
            filesColumn = upstreamColumnRefOfNumber(number, m_filesColumnBinding.pendingNumbers());
    }
    excelFormats = choicesFromText(m_excelColumnFormatsText, [](int v) { return int(toExcelFormat(v)); },
                                   m_excelFormatsBinding.pendingNumbers());
    jsonTypes = choicesFromText(m_jsonColumnTypesText, enumOrZeroBelow5, m_jsonTypesBinding.pendingNumbers());
    // Applied after all the options are built, because building them reads pendingNumbers() from
    // the same bindings.
    m_filesColumnBinding.applyPending(refOfNumber);
    m_excelFormatsBinding.applyPending(refOfNumber);
    m_jsonTypesBinding.applyPending(refOfNumber);
    m_options.filesColumn = filesColumn;
    m_options.excelColumnFormats = excelFormats;
    m_options.jsonColumnTypes = jsonTypes;
    m_filesColumnText.clear();
    m_excelColumnFormatsText.clear();
    m_jsonColumnTypesText.clear();
    m_pendingColumnTexts = false;
    // Only what the options still name; the rest are learned at the first write.
    m_filesColumnBinding.remember(upstream, filesColumnRefs());
    m_excelFormatsBinding.remember(upstream, choiceRefs(excelFormats));
    m_jsonTypesBinding.remember(upstream, choiceRefs(jsonTypes));
}

// The brief form shows the path as typed, with its variables; the full form shows it expanded and
// adds the number of incoming connections.
InfoRows OutputNode::specificInfoRows(bool brief, bool withOptions) const
{
    InfoRows rows;
    const auto fileRows = [&rows, this](bool expanded) {
        if (m_options.outputType == OutputMultipleFiles)
            rows.append(optionRow(QStringLiteral("Files"), QStringLiteral("From dataset column")));
        else
            rows.append(optionRow(QStringLiteral("File"), expanded ? expandedPath(false) : location(false)));
    };
    if (!brief) {
        rows.append(optionRow(QStringLiteral("Connections in"),
                              intToString(connections(Incoming).size(), true)));
    }
    rows.append(optionRow(QStringLiteral("Type"), fileTypeName(fileType())));
    fileRows(!brief);
    if (withOptions)
        rows.append(optionSummary());
    return rows;
}

InfoRows OutputNode::optionSummary() const
{
    const int type = fileType();
    const bool delimited = type == FileTypeDelimited;
    // Relies on the order of the file type constants: whatever lies from FileTypeJson to
    // FileTypePlainText counts as text. A type inserted between them is treated as text here and
    // in isTextOutput().
    const bool textType = delimited || (type >= FileTypeJson && type <= FileTypePlainText);
    InfoRows rows;
    if (delimited) {
        rows.append(optionRow(QStringLiteral("Delimiter"), delimiterName(delimiter())));
        rows.append(optionRow(QStringLiteral("Quoting"), outputQuotingName(m_options.quoting)));
    }
    if (!isExcel())
        rows.append(optionRow(QStringLiteral("Line endings"), lineEndingName(m_options.lineEndings)));
    if (textType) {
        rows.append(optionRow(QStringLiteral("Encoding"), encoding()));
        // Encodings without a byte order mark get no row for it, as the option has no effect on
        // them.
        if (encodingHasBom(encoding()))
            rows.append(optionRow(QStringLiteral("Byte Order Mark"), yesNo(m_options.writeBom)));
    }
    if (type == FileTypeJson || type == FileTypeXml)
        rows.append(optionRow(QStringLiteral("Remove empty"), yesNo(m_options.removeEmpty)));
    if (type == FileTypeXml) {
        rows.append(optionRow(QStringLiteral("Above root"), m_options.xmlAboveRoot));
        rows.append(optionRow(QStringLiteral("Root name"), m_options.xmlRoot));
        rows.append(optionRow(QStringLiteral("Below root"), m_options.xmlBelowRoot));
        rows.append(optionRow(QStringLiteral("Row name"), m_options.xmlRow));
    }
    if (type == FileTypeHtml)
        rows.append(optionRow(QStringLiteral("Escape special"), yesNo(m_options.htmlEscape)));
    if (isExcel())
        rows.append(optionRow(QStringLiteral("Formatting"), excelFormatModeName(m_options.excelFormatting)));
    if (type == FileTypeJson)
        rows.append(optionRow(QStringLiteral("Types"), jsonTypesModeName(m_options.jsonTypes)));
    QString mode = writeModeName(m_options.writeMode);
    // The choice between sheet and file matters only when a workbook is overwritten, so other
    // modes show no suffix.
    if (isExcel() && m_options.writeMode == WriteModeOverwrite)
        mode += m_options.excelOverwriteMode == 1 ? QStringLiteral("/Sheet") : QStringLiteral("/File");
    rows.append(optionRow(QStringLiteral("Write mode"), mode));
    if (supportsHeader()) {
        QString header = yesNo(m_options.writeHeader);
        // The condition on an empty target is shown for appending only, even if the option is set
        // in another mode.
        if (m_options.writeMode == WriteModeAppend && m_options.headerOnlyIfEmpty)
            header += QStringLiteral(" (if empty)");
        rows.append(optionRow(QStringLiteral("Write header"), header));
    }
    rows.append(optionRow(QStringLiteral("Alias"), alias()));
    return rows;
}

// Judged from the status and the options, without looking at the disk. A failure is told first,
// whatever the options say; a multiple-file output without a files column has no names to write to
// and is told as not written.
QString OutputNode::resultSummary() const
{
    if (m_status == Error)
        return QStringLiteral("Error writing");
    if (m_options.writeMode == WriteModeDisabled)
        return writeModeName(WriteModeDisabled);
    if (m_options.outputType == OutputMultipleFiles && m_options.filesColumn.isNull())
        return QStringLiteral("Not written");
    return QStringLiteral("Written");
}

// The number counts from 1, and 0 means none. A reference the table lacks has a negative index,
// counted on to be -1, so adding 1 gives the same 0 as a missing input.
int OutputNode::filesColumnNumber() const
{
    const Node *input = inputNode();
    if (!input)
        return 0;
    return input->dataset()->columnIndex(m_options.filesColumn).value() + 1;
}

// The choice as made, which may still be Automatic; resolveExcelColumnFormats() settles it from
// the data.
int OutputNode::excelColumnFormat(int column) const
{
    return columnChoice(m_options.excelFormatting, m_options.excelColumnFormats, column, ExcelFormatGeneral);
}

QList<int> OutputNode::excelColumnFormatList() const
{
    return columnChoiceList(&OutputNode::excelColumnFormat);
}

// The order matters. choiceMade() may itself fill the option from the document's text, so the new
// column is set after it, and the binding then remembers the column the option has ended up with.
void OutputNode::setFilesColumn(const ColumnRef &column)
{
    choiceMade();
    m_options.filesColumn = column;
    m_filesColumnBinding.clearGone();
    m_filesColumnBinding.remember(inputNode(), filesColumnRefs());
}

// Replaces all the choices and does not merge them with the old ones. The entry at place i belongs
// to upstream column i, and 0 leaves that column without a choice. Without a single upstream node
// the choices end up empty.
void OutputNode::setExcelColumnFormatList(const QList<int> &formats)
{
    choiceMade();
    m_options.excelColumnFormats = choicesFromList(formats);
    m_excelFormatsBinding.clearGone();
    m_excelFormatsBinding.remember(inputNode(), choiceRefs(m_options.excelColumnFormats));
}

// As with the Excel formats, the answer may still be Automatic, which resolveJsonColumnTypes()
// replaces before a write.
int OutputNode::jsonColumnType(int column) const
{
    return columnChoice(m_options.jsonTypes, m_options.jsonColumnTypes, column, JsonValueString);
}

QList<int> OutputNode::jsonColumnTypeList() const
{
    return columnChoiceList(&OutputNode::jsonColumnType);
}

// Follows the same steps and rules as setExcelColumnFormatList(), with the binding of the JSON
// types.
void OutputNode::setJsonColumnTypeList(const QList<int> &types)
{
    choiceMade();
    m_options.jsonColumnTypes = choicesFromList(types);
    m_jsonTypesBinding.clearGone();
    m_jsonTypesBinding.remember(inputNode(), choiceRefs(m_options.jsonColumnTypes));
}

// While the document's texts are pending, its names are handed back as they came in, so asking for
// them before the first run does not lose them. Afterwards they are told from the references in
// use.
QString OutputNode::filesColumnNames() const
{
    if (m_pendingColumnTexts)
        return m_filesColumnBinding.pendingText();
    return m_filesColumnBinding.text(inputNode(), filesColumnRefs());
}

QString OutputNode::excelColumnNames() const
{
    if (m_pendingColumnTexts)
        return m_excelFormatsBinding.pendingText();
    return m_excelFormatsBinding.text(inputNode(), choiceRefs(m_options.excelColumnFormats));
}

QString OutputNode::jsonColumnNames() const
{
    if (m_pendingColumnTexts)
        return m_jsonTypesBinding.pendingText();
    return m_jsonTypesBinding.text(inputNode(), choiceRefs(m_options.jsonColumnTypes));
}

// Meant to follow the constructor that takes the saved texts. It does not mark anything as pending
// itself: the names are applied by readPendingColumnTexts(), which does nothing once the texts
// have been read.
void OutputNode::setPendingColumnNames(const QString &filesColumn, const QString &excelFormats,
                                       const QString &jsonTypes)
{
    m_filesColumnBinding.setPendingText(filesColumn);
    m_excelFormatsBinding.setPendingText(excelFormats);
    m_jsonTypesBinding.setPendingText(jsonTypes);
}

void OutputNode::setWriteHeader(bool write, bool onlyIfEmpty)
{
    m_options.writeHeader = write;
    m_options.headerOnlyIfEmpty = onlyIfEmpty;
}

QString OutputNode::fileComment(bool expand) const
{
    QString comment = m_options.fileComment;
    if (expand) {
        // The expansion works on a path and a sheet together; a comment has no sheet, so an empty
        // text takes that place and is dropped.
        QString noSheet;
        expandPathPlaceholders(comment, noSheet);
    }
    return comment;
}

// Null both when nothing is connected and when several nodes are. Callers therefore treat an
// ambiguous input like a missing one and must check before use.
Node *OutputNode::inputNode() const
{
    const QList<Node *> upstream = upstreamNodes();
    return upstream.size() == 1 ? upstream.first() : nullptr;
}

bool OutputNode::isTextOutput() const
{
    const int type = fileType();
    return type == FileTypeDelimited || (type >= FileTypeJson && type <= FileTypePlainText);
}

bool OutputNode::canWriteBom() const
{
    return isTextOutput() && encodingHasBom(encoding());
}

bool OutputNode::shouldWriteBom(const QString &path) const
{
    // The leading :: is needed to reach the free function, which the member of the same name
    // hides.
    return ::shouldWriteBom(m_options.writeBom, encoding(), m_options.writeMode, path);
}

bool OutputNode::shouldWriteHeader(const QString &path, const QString &sheet) const
{
    // The first test judges the file as a whole. A workbook that already has content can still
    // lack rows in the sheet being appended to, which is why a refusal here is not final when a
    // sheet is named.
    if (::shouldWriteTextHeader(m_options.writeHeader, m_options.headerOnlyIfEmpty, m_options.writeMode, path))
        return true;
    if (!m_options.writeHeader || sheet.isEmpty())
        return false;
    // Appending to a sheet of a workbook: the header goes into a sheet that is
    // empty or cannot be read.
    const int type = settings() ? settings()->inputFileTypeForPath(nullptr, path, FileTypeNone, false)
                                : FileTypeNone;
    // Without settings the type stays FileTypeNone, so no sheet is looked at and no header is
    // written.
    return isExcelFileType(type) && isExcelSheetEmpty(type, path, sheet);
}

// Settles a definite format for every upstream column, keyed by its position from 0. dateFormats
// gains an entry only for columns that end up as dates, holding the date format detected in their
// cells. Without a single input the result is empty.
QMap<int, int> OutputNode::resolveExcelColumnFormats(QMap<int, QString> &dateFormats) const
{
    QMap<int, int> formats;
    const Node *input = inputNode();
    if (!input)
        return formats;
    const Dataset &upstream = *input->dataset();
    const QStringList preferredFormats = settings() ? settings()->dateFormats() : QStringList();
    for (int c = 0; c < upstream.columnCount(); ++c) {
        int format = excelColumnFormat(c);
        if (format == ExcelFormatDate) {
            QString best;
            // Called for the detected format alone. The answer is ignored because the user chose
            // Date, and that stands even if the column would not count as a date column by itself.
            upstream.isDateColumn(ColumnIndex(c), preferredFormats, &best);
            dateFormats.insert(c, best);
        } else if (format == ExcelFormatAutomatic) {
            QString best;
            // The answers are taken as 1 for numbers, 2 for booleans, 3 for dates and 4 for times.
            // Anything else is written as text, which changes no cell.
            switch (upstream.columnType(ColumnIndex(c), preferredFormats, &best, false)) {
            case 1:
                // Zip codes and long ids stay as they read.
                format = upstream.keepsNumberValues(ColumnIndex(c)) ? ExcelFormatNumber : ExcelFormatText;
                break;
            case 2:
                format = ExcelFormatBoolean;
                break;
            case 3:
                format = ExcelFormatDate;
                dateFormats.insert(c, best);
                break;
            case 4:
                format = ExcelFormatTime;
                break;
            default:
                format = ExcelFormatText;
                break;
            }
        }
        formats.insert(c, format);
    }
    return formats;
}

// Settles a definite value type for each upstream column, keyed by its position from 0. Chosen
// types pass through unchanged; only Automatic looks at the cells. Numbers are tested before
// booleans, so a column that passes both tests is written as numbers.
QMap<int, int> OutputNode::resolveJsonColumnTypes() const
{
    QMap<int, int> types;
    const Node *input = inputNode();
    if (!input)
        return types;
    const Dataset &upstream = *input->dataset();
    for (int c = 0; c < upstream.columnCount(); ++c) {
        int type = jsonColumnType(c);
        if (type == JsonValueAutomatic) {
            // A column whose numbers would not all keep their values is a column of
            // strings, not one of numbers and a few strings.
            if (upstream.isNumberColumn(ColumnIndex(c), false) && upstream.keepsNumberValues(ColumnIndex(c)))
                type = JsonValueNumber;
            else if (upstream.isBoolColumn(ColumnIndex(c)))
                type = JsonValueBoolean;
            else
                type = JsonValueString;
        }
        types.insert(c, type);
    }
    return types;
}

// Changes both texts in place. Looking for '{' first spares collecting all the inputs of the
// diagram when there is nothing to expand.
void OutputNode::expandPathPlaceholders(QString &text, QString &secondText) const
{
    if (!text.contains(QLatin1Char('{')) && !secondText.contains(QLatin1Char('{')))
        return;
    substitutePathVariables(locationsByAlias(diagramInputs()), text, secondText);
}

// Works on copies, so the variables stay in the stored location and the next call expands them
// afresh.
QString OutputNode::expandedPath(bool withSheet) const
{
    QString path = m_location;
    QString sheet = worksheet();
    expandPathPlaceholders(path, sheet);
    path = QDir::toNativeSeparators(path);
    if (withSheet && !sheet.isEmpty() && isExcel())
        return appendSheetName(path, sheet);
    return path;
}

// Replaces the variables in the stored location by their present values for good, so one that
// stands for the time keeps the moment of this call from then on.
void OutputNode::fixPathVariables()
{
    if (!m_location.contains(QLatin1Char('{')) && !worksheet().contains(QLatin1Char('{')))
        return;
    if (isExcel()) {
        // For a workbook, path and sheet are expanded in one call, joined, and then split again
        // for setLocation(), because a sheet name can hold variables too.
        const QString expanded = expandedPath(true);
        setLocation(pathWithoutSheet(expanded), sheetNameFromPath(expanded));
    } else {
        setLocation(expandedPath(false), worksheet());
    }
}

QString OutputNode::locationWithAliasVariables(bool withWorksheet, bool addAliases) const
{
    const QString current = location(withWorksheet);
    if (!addAliases)
        return current;
    QStringList aliases;
    // Only the inputs that feed this node offer their aliases here, while expansion looks names up
    // among all those diagramInputs() gives.
    for (const Node *input : allUpstreamNodesOfType(InputNodeType))
        aliases.append(input->alias());
    return addAliasVariables(current, aliases);
}

// Picks the way to write and resolves the column types once, before the file is touched. Only the
// map for the file type in use is filled; the others go on empty. A multiple-file output branches
// off before that.
bool OutputNode::writeOutputs()
{
    if (!isExcel() && m_options.lineEndings == LineEndingAutomatic) {
        m_infos.append(QStringLiteral("Line endings=Automatic sets line endings as %1. Set 'Line endings' "
                                      "option to change.\n")
                           .arg(lineEndingName(LineEndingAutomatic, true)));
    }
    if (m_options.outputType == OutputMultipleFiles)
        return writeMultipleFiles();
    QMap<int, int> excelFormats;
    QMap<int, QString> dateFormats;
    QMap<int, int> jsonTypes;
    if (isExcel())
        excelFormats = resolveExcelColumnFormats(dateFormats);
    else if (fileType() == FileTypeJson)
        jsonTypes = resolveJsonColumnTypes();
    return writeOutputFile(m_location, worksheet(), m_dataset, excelFormats, dateFormats, jsonTypes);
}

// The names are expanded in copies, so the options keep their variables. Path and sheet go through
// one call and see the same inputs.
bool OutputNode::writeOutputFile(const QString &path, const QString &sheet, const Dataset &dataset,
                                 const QMap<int, int> &excelFormats, const QMap<int, QString> &dateFormats,
                                 const QMap<int, int> &jsonTypes)
{
    QString expandedPath = path;
    QString expandedSheet = sheet;
    expandPathPlaceholders(expandedPath, expandedSheet);
    return writeExpandedFile(expandedPath, expandedSheet, dataset, excelFormats, dateFormats, jsonTypes);
}

// Writes one file whose names are already expanded. It refuses a blocked extension, asks whether
// an append should start the file anew, writes, and then reports what was done. False means that
// the file was not written; a stop leaves as an exception instead.
bool OutputNode::writeExpandedFile(const QString &expandedPath, const QString &expandedSheet, const Dataset &dataset,
                                   const QMap<int, int> &excelFormats, const QMap<int, QString> &dateFormats,
                                   const QMap<int, int> &jsonTypes)
{
    // Checked again once expanded, so that no variable can produce a blocked extension.
    if (isBlocked(expandedPath)) {
        m_warnings.append(QStringLiteral("The extension for this file is blocked in 'Preferences>Output "
                                         "Extensions':\n%1")
                              .arg(expandedPath));
        return false;
    }
    // A batch's first append to a file that was there before it writes the file whole.
    const AppendClearing::Decision clearing = m_appendClearing && m_options.writeMode == WriteModeAppend
        ? m_appendClearing->decide(expandedPath)
        : AppendClearing::Keep;
    // Has to be asked before the write, after which the file exists in any case. It tells a
    // created file from one appended to, and in New mode it tells that the old file was kept.
    const bool existed = QFileInfo::exists(expandedPath);
    // In New mode a file that is there is kept: the run wrote none of its rows.
    const bool kept = m_options.writeMode == WriteModeNew && existed;
    m_appendWrite = clearing == AppendClearing::Clear         ? AppendWrite::Whole
        : clearing == AppendClearing::CannotClear ? AppendWrite::UnableToClear
                                                  : AppendWrite::Append;
    // Runs on every way out, including a stop thrown from the progress report. Without it the
    // state of this file would carry over to the next one written by the node.
    const auto endAppendWrite = qScopeGuard([this] { m_appendWrite = AppendWrite::Append; });
    bool ok = false;
    if (isExcel())
        ok = writeExcelOutput(expandedPath, expandedSheet, dataset, excelFormats, dateFormats);
    else
        ok = writeTextOutput(expandedPath, dataset, jsonTypes);
    if (m_appendClearing) {
        // Told only of files that this run really wrote to. A failed write or a file kept in New
        // mode is not put down as the batch's own.
        if (ok && !kept)
            m_appendClearing->written(expandedPath);
        // Said of what was done: a refused, failed or stopped write leaves its file as
        // it was and says nothing.
        if (ok && m_appendWrite == AppendWrite::UnableToClear) {
            // Goes by m_appendWrite and not by the first decision, because writeTextOutput() may
            // have fallen back from writing the file whole to appending.
            m_appendClearing->report(this, expandedPath, AppendClearing::Unable);
        } else if (ok && m_options.writeMode == WriteModeAppend) {
            m_appendClearing->report(this, expandedPath,
                                     m_appendWrite == AppendWrite::Whole ? AppendClearing::Cleared
                                         : existed                       ? AppendClearing::Appended
                                                                         : AppendClearing::Created);
        }
    }
    if (ok) {
        // Checked only after a successful write, and it only warns. A name ending in .json written
        // as delimited text is reported, while an extension that the settings do not know gives
        // FileTypeNone and passes in silence.
        const int typeOfExtension =
            settings() ? settings()->outputFileTypeForPath(nullptr, expandedPath, FileTypeNone, false) : FileTypeNone;
        if (typeOfExtension != FileTypeNone && typeOfExtension != fileType()) {
            m_warnings.append(QStringLiteral("'%1' extension is '%2' but file type is %3.")
                                  .arg(expandedPath, fileExtension(expandedPath), fileTypeName(fileType())));
        }
    }
    return ok;
}

// Writes one text file through the writer for its type. The byte order mark, the header and the
// lists of issues are shared by reference between the functions below, so that the whole write can
// be run a second time with fresh decisions.
bool OutputNode::writeTextOutput(const QString &path, const Dataset &dataset, const QMap<int, int> &jsonTypes)
{
    if (m_options.writeMode == WriteModeDisabled)
        return false;
    const int type = fileType();
    const QString comment = fileComment(true);
    const QString codec = encoding();
    const int lineEnding = m_options.lineEndings;
    // Hands the writers a way to report rows. It can throw ProcessingStopped, so a writer can be
    // cut off at any report it makes.
    const WriteProgress progress = [this](qint64 row, qint64 rowCount) {
        reportWriteProgress(double(row) / double(rowCount));
    };
    bool bom = false;
    bool header = false;
    QString delimitedWarning;
    EncodingIssues issues;
    StructuredOutput structured;
    // Reads bom, header and structured as they stand when it runs, so write() must set them first.
    // Types not named here are written as delimited text.
    const auto writeTable = [&](QTextStream &stream) {
        if (isStructuredFileType(type)) {
            writeStructuredTable(stream, dataset, structured, progress, &issues);
            return;
        }
        switch (type) {
        case FileTypeHtml:
            writeHtml(stream, dataset, bom, codec, 2, location(false), comment, lineEnding, header, htmlEscape(),
                      progress, &issues);
            break;
        case FileTypeMarkdown:
            writeMarkdown(stream, dataset, bom, codec, comment, lineEnding, header, progress, &issues);
            break;
        case FileTypePlainText:
            writePlainText(stream, dataset, bom, codec, lineEnding, header, progress, &issues);
            break;
        default:
            writeDelimited(stream, dataset, bom, codec, delimiter(), customDelimiter(), m_options.quoting,
                           lineEnding, header, &delimitedWarning, progress, &issues);
            break;
        }
    };
    const auto write = [&] {
        // Written whole, the file is written as Overwrite writes it: anew, and in
        // place of the old one only once complete.
        const int mode = m_appendWrite == AppendWrite::Whole ? WriteModeOverwrite : m_options.writeMode;
        // Decided before the file is opened, which may create it.
        bom = ::shouldWriteBom(m_options.writeBom, codec, mode, path);
        // Decided with the mode of this attempt, like the byte order mark: when writing whole
        // falls back to appending, the second attempt must judge the file as an append would.
        header = ::shouldWriteTextHeader(m_options.writeHeader, m_options.headerOnlyIfEmpty, mode, path);
        // Anything a failed first attempt may have gathered is dropped, or a second attempt would
        // count the same cells twice.
        delimitedWarning.clear();
        issues = EncodingIssues();
        structured = structuredOutput(bom, comment, jsonTypes);
        return writeTextFile(path, mode, [&](QTextStream &stream) {
            writeTable(stream);
            // The window repaints, and Stop can still keep the file as it was, before
            // the file is synced to the disk and put in place: one call that Stop
            // cannot cut. Below 1, so that the report is thinned out as others are
            // when a multiple-file output writes many small files.
            reportWriteProgress(0.999);
        });
    };
    TextFileResult result = write();
    // There is at most one retry: the state set below selects the mode of the options, which is
    // Append whenever a whole write was asked for, and no loop leads back. A stop does not reach
    // this point, as it leaves write() as an exception.
    if (!result.ok && m_appendWrite == AppendWrite::Whole) {
        // The file could not be replaced (no temporary file beside it, a file that
        // may only grow): it is as it was, and is appended to.
        m_appendWrite = AppendWrite::UnableToClear;
        result = write();
    }
    // This warning is passed on even after a failure, where it can give the reason. The ones below
    // describe the content of a finished file and are kept back unless the write succeeded.
    if (!result.warning.isEmpty())
        m_warnings.append(result.warning);
    if (result.ok && !delimitedWarning.isEmpty())
        m_warnings.append(delimitedWarning);
    if (result.ok) {
        m_warnings += structured.warnings;
        m_infos += structured.infos;
        m_warnings += encodingWarnings(codec, issues);
    }
    return result.ok;
}

// The exception passes through the table writers and the file writing on its way to process(), so
// whatever they hold must be released by destructors.
void OutputNode::reportWriteProgress(double fraction)
{
    onProcessed(fraction);
    // Stop pressed while the event loop turned in the report: the write is
    // dropped, which leaves the file as it was.
    if (stopProcessingRequested)
        throw ProcessingStopped();
}

// Gathers the options of the structured writers in one object. The byte order mark and the types
// come as arguments because they are settled for each write. The writer also leaves its warnings
// and infos in the same object, which is why each attempt needs a new one.
StructuredOutput OutputNode::structuredOutput(bool bom, const QString &comment,
                                              const QMap<int, int> &jsonTypes) const
{
    StructuredOutput output;
    output.fileType = fileType();
    output.bom = bom;
    output.codec = encoding();
    output.lineEnding = m_options.lineEndings;
    output.comment = comment;
    output.removeEmpty = m_options.removeEmpty;
    output.xmlAboveRoot = m_options.xmlAboveRoot;
    output.xmlRoot = m_options.xmlRoot;
    output.xmlBelowRoot = m_options.xmlBelowRoot;
    output.xmlRow = m_options.xmlRow;
    output.jsonTypes = jsonTypes;
    output.jsonTypesAutomatic = m_options.jsonTypes == JsonTypesAutomatic;
    return output;
}

// The inputs whose aliases can be used in path variables. An installed lookup answers alone;
// otherwise the inputs on the scene are listed, and a node that is on no scene has none.
QList<PathVariableInput> OutputNode::diagramInputs() const
{
    if (inputLookup())
        return inputLookup()(this);
    QList<PathVariableInput> inputs;
    if (!scene())
        return inputs;
    for (QGraphicsItem *item : scene()->items(Qt::AscendingOrder)) {
        if (item->type() != InputNodeType)
            continue;
        // The scene hands out QGraphicsItem pointers, which are not QObjects, so qobject_cast
        // cannot be used here.
        if (const auto *input = dynamic_cast<const IONode *>(item))
            inputs.append({input->alias(), input->location(true), input->isFile()});
    }
    return inputs;
}

ColumnRef OutputNode::upstreamColumnRef(int column) const
{
    const Node *input = inputNode();
    return input ? input->dataset()->columnRef(ColumnIndex(column)) : ColumnRef();
}

// Answers for one column under the given mode. Mode 2 looks the column up in the choices by its
// reference; a column without an entry gives 0, as does any mode other than 1 and 2. So choices
// made earlier stay stored but have no effect while another mode is set.
int OutputNode::columnChoice(int mode, const QHash<ColumnRef, int> &choices, int column, int generalValue) const
{
    // Mode 1 is General for Excel formats and String for JSON types.
    if (mode == 1)
        return generalValue;
    if (mode != 2 || column < 0)
        return 0;
    const ColumnRef ref = upstreamColumnRef(column);
    return ref.isNull() ? 0 : choices.value(ref, 0);
}

// One entry per upstream column, in table order, which is the layout choicesFromList() reads back.
// The member pointer lets formats and types share the loop. The list is empty without a single
// input.
QList<int> OutputNode::columnChoiceList(int (OutputNode::*choice)(int) const) const
{
    QList<int> choices;
    if (const Node *input = inputNode()) {
        for (int c = 0; c < input->dataset()->columnCount(); ++c)
            choices.append((this->*choice)(c));
    }
    return choices;
}

ColumnRef OutputNode::upstreamColumnRefOfNumber(int number, const QSet<int> &unplaced) const
{
    const Node *input = inputNode();
    if (!input || number < 1)
        return ColumnRef();
    if (number > input->dataset()->columnCount())
        return unplaced.contains(number) ? ColumnBinding::unplacedRef(number) : ColumnRef();
    return input->dataset()->columnRef(ColumnIndex(number - 1));
}

// Reads one value per column, the first part belonging to column 1. With the parts "0", "2" and
// "x", the first is no choice, the third is no number, and only column 2 gets an entry, provided
// that convert does not turn its 2 into 0.
QHash<ColumnRef, int> OutputNode::choicesFromText(const QString &text, int (*convert)(int),
                                                  const QSet<int> &unplaced) const
{
    QHash<ColumnRef, int> choices;
    if (text.isEmpty())
        return choices;
    const QStringList parts = splitUnitSeparated(text);
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int value = convert(parts.at(i).toInt(&ok));
        const ColumnRef ref = upstreamColumnRefOfNumber(i + 1, unplaced);
        // Zero is not stored, since columnChoice() gives 0 for a column without an entry anyway.
        if (ok && value != 0 && !ref.isNull())
            choices.insert(ref, value);
    }
    return choices;
}

// The files column as a list of one or none, the form in which the bindings take their columns.
QList<ColumnRef> OutputNode::filesColumnRefs() const
{
    if (m_options.filesColumn.isNull())
        return {};
    return {m_options.filesColumn};
}

QList<ColumnRef> OutputNode::choiceRefs(const QHash<ColumnRef, int> &choices) const
{
    QList<ColumnRef> refs = choices.keys();
    // In the upstream table's order, those it lacks last: the same order for the
    // same choices, whatever the hash's.
    const Node *input = inputNode();
    const auto place = [input](const ColumnRef &ref) {
        const int index = input ? input->dataset()->columnIndex(ref).value() : -1;
        // The largest int sorts a column that the table lacks behind those it has.
        return index < 0 ? std::numeric_limits<int>::max() : index;
    };
    std::sort(refs.begin(), refs.end(), [&place](const ColumnRef &a, const ColumnRef &b) {
        const int pa = place(a);
        const int pb = place(b);
        if (pa != pb)
            return pa < pb;
        // Reached only for columns sharing a place, which means those the table lacks. Origin and
        // serial still give them a fixed order.
        return a.originNodeId() != b.originNodeId() ? a.originNodeId() < b.originNodeId() : a.serial() < b.serial();
    });
    return refs;
}

namespace {
// The choices with the moved columns' under their new references, without those of
// the columns gone; a moved choice replaces one that stayed where it lands.
QHash<ColumnRef, int> followedChoices(const QHash<ColumnRef, int> &choices, const QHash<ColumnRef, ColumnRef> &moves,
                                      const QSet<ColumnRef> &dropped)
{
    // Two passes, so that a moved choice wins whatever the order of the hash. With A set to 2, B
    // set to 3 and A moved to B, the first pass keeps B with 3 and the second replaces it, leaving
    // B with 2 alone.
    QHash<ColumnRef, int> followed;
    for (auto it = choices.constBegin(); it != choices.constEnd(); ++it) {
        if (!moves.contains(it.key()) && !dropped.contains(it.key()))
            followed.insert(it.key(), it.value());
    }
    // Dropped columns are not looked at here, so a column listed as both moved and dropped keeps
    // its choice under the new reference.
    for (auto it = choices.constBegin(); it != choices.constEnd(); ++it) {
        const auto move = moves.constFind(it.key());
        if (move != moves.constEnd())
            followed.insert(move.value(), it.value());
    }
    return followed;
}
} // namespace

// Brings the column options in line with the present upstream table before a write. Each binding
// check adds its warnings, describes the moves in moved and fills moves, by which the option is
// then rewritten. Pending texts must have been read by now, or there are no references to follow.
void OutputNode::followMovedColumns()
{
    const Node *input = inputNode();
    if (!input)
        return;
    // Only the options in use: the others keep their columns for when they are.
    QStringList moved;
    QHash<ColumnRef, ColumnRef> moves;
    if (m_options.outputType == OutputMultipleFiles) {
        m_filesColumnBinding.check(input, filesColumnRefs(), QStringLiteral("Files column"), &m_warnings, &moved,
                                   &moves);
        // A column that did not move is its own default in the lookup and so stays as it is.
        m_options.filesColumn = moves.value(m_options.filesColumn, m_options.filesColumn);
    }
    // A choice belongs to its column: the one made for a column that is gone is not
    // given to the column now at its place, which keeps its own, or none (Automatic),
    // as the warning says.
    if (isExcel() && m_options.excelFormatting == ExcelFormatModeManual) {
        // The map is shared by the checks, so the moves found for one option are cleared before
        // the next and cannot touch its choices.
        moves.clear();
        // The function names the format for the message. It reads the options while the check
        // runs, so they must not be rewritten until the check has returned.
        ColumnChoices choices{QStringLiteral("its format is dropped"), true, {}, [this](const ColumnRef &ref) {
                                  return excelFormatName(m_options.excelColumnFormats.value(ref, ExcelFormatAutomatic));
                              }};
        m_excelFormatsBinding.check(input, choiceRefs(m_options.excelColumnFormats), QStringLiteral("Formatting"),
                                    &m_warnings, &moved, &moves, &choices);
        if (!moves.isEmpty() || !choices.dropped.isEmpty())
            m_options.excelColumnFormats = followedChoices(m_options.excelColumnFormats, moves, choices.dropped);
    }
    if (fileType() == FileTypeJson && m_options.jsonTypes == JsonTypesManual) {
        // Cleared for the same reason as above, as the files column may have filled the map.
        moves.clear();
        ColumnChoices choices{QStringLiteral("its value type is dropped"), true, {}, [this](const ColumnRef &ref) {
                                  return jsonValueTypeName(m_options.jsonColumnTypes.value(ref, JsonValueAutomatic));
                              }};
        m_jsonTypesBinding.check(input, choiceRefs(m_options.jsonColumnTypes), QStringLiteral("Value types"),
                                 &m_warnings, &moved, &moves, &choices);
        if (!moves.isEmpty() || !choices.dropped.isEmpty())
            m_options.jsonColumnTypes = followedChoices(m_options.jsonColumnTypes, moves, choices.dropped);
    }
    m_infos += moved;
    // Kept apart from m_infos as well, so that the messages about moved columns can be told from
    // the rest.
    m_movedColumnInfos = moved;
}

// The opposite of columnChoiceList(): the value at place c goes to upstream column c. Columns at 0
// get no entry, and without an input there are no references to store anything under.
QHash<ColumnRef, int> OutputNode::choicesFromList(const QList<int> &values) const
{
    QHash<ColumnRef, int> choices;
    if (!inputNode())
        return choices;
    for (int c = 0; c < values.size(); ++c) {
        const ColumnRef ref = upstreamColumnRef(c);
        if (values.at(c) != 0 && !ref.isNull())
            choices.insert(ref, values.at(c));
    }
    return choices;
}

// Without settings the built-in list of blocked extensions applies, so a node that has none still
// refuses those.
bool OutputNode::isBlocked(const QString &path) const
{
    if (const Settings *store = settings())
        return store->isOutputExtensionBlocked(path);
    return Settings::isExtensionInList(path, Settings::defaultBlockedOutputExtensions());
}
