/*
 * Reads a table from a file or from clipboard text and passes control on to the nodes downstream.
 * process() calls read() unless the node is up to date; read() chooses readFile() or
 * readClipboard(), then settles the header, adds the meta information, checks the schema and drops
 * empty columns, all on m_dataset and in that order. Text readers return their messages in a
 * ReadReport, which takeReport() copies into the node. The status steers the flow: Processing
 * blocks a second entry, Error is passed downstream, Stale asks for another read. An optional file
 * watcher only signals a change and does not read.
 */
#include "io/inputnode.h"

#include "core/datasetrelease.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/ui/uihelpers.h"
#include "graph/scenecolors.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"
#include "io/metainfovariables.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGraphicsScene>
#include <QMetaMethod>
#include <QTimer>

namespace {
// Thrown from a read's progress report when the user stopped the run.
struct ReadStopped
{
};

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

InfoRow optionRow(const QString &label, const QString &value)
{
    return makeInfoRow(label, value, false, true);
}

// The types whose first rows can be skipped.
bool hasIgnoredRowsOption(int type)
{
    return type == FileTypeDelimited || isExcelFileType(type) || type == FileTypeFixedWidth || type == FileTypeVCard
        || type == FileTypePlainText;
}
}

// A new file node. The header is left to be guessed at the first read when auto-run is on;
// otherwise the first row is taken as the header without looking at the data.
InputNode::InputNode(FileType type, const QString &path, const QString &sheet, const QString &alias,
                     int metaInfoPosition, const QString &metaText)
    : IONode(MediumFile, ~0u, type, QString(), alias, path, sheet, DelimiterAutomatic, QLatin1Char('*'),
             TextReadOptions::automaticEncoding()),
      m_headerMode(isAutoRunOn() ? HeaderGuess : HeaderFirstRow),
      m_quoting(InputQuotingAutomatic),
      m_fixedWidthMode(FixedWidthAutomatic),
      m_metaInfoPosition(metaInfoPosition),
      m_metaText(metaText)
{
}

// A new clipboard node, with the same defaults as a file node. The text is kept in the node, so it
// can be read again after the clipboard has changed.
InputNode::InputNode(FileType type, const QString &text, int metaInfoPosition, const QString &metaText)
    : IONode(MediumClipboard, ~0u, type, QString(), QString(), QString(), QString(), DelimiterAutomatic,
             QLatin1Char('*'), TextReadOptions::automaticEncoding()),
      m_clipboardText(text),
      m_headerMode(isAutoRunOn() ? HeaderGuess : HeaderFirstRow),
      m_quoting(InputQuotingAutomatic),
      m_fixedWidthMode(FixedWidthAutomatic),
      m_metaInfoPosition(metaInfoPosition),
      m_metaText(metaText)
{
    setClipboardDigest();
}

// Restores a node with all its options, as clone() does. The header arrives as a bool, so a node
// made this way never guesses it.
InputNode::InputNode(int medium, uint id, FileType fileType, const QString &comment, const QString &path,
                     const QString &sheet, const QString &clipboardText, bool header, int delimiter,
                     QChar customDelimiter, bool ignoreRepeatedDelimiters, int quoting, int fixedWidthMode,
                     const QList<int> &fixedWidths, const QString &encoding, bool trimWhitespace,
                     bool simplifyWhitespace, bool ignoreEmptyRows, int ignoredRows, bool ignoreEmptyColumns,
                     bool ignoreHiddenExcelColumns, bool ignoreHiddenExcelRows, int metaInfoPosition,
                     const QString &metaText, const Schema &schema, const QString &alias, int jsonArraysAsRows,
                     bool watching)
    : IONode(medium, id, fileType, comment, alias, path, sheet, delimiter, customDelimiter, encoding),
      m_clipboardText(clipboardText),
      m_headerMode(header ? HeaderFirstRow : HeaderNone),
      m_ignoreRepeatedDelimiters(ignoreRepeatedDelimiters),
      m_quoting(quoting),
      m_fixedWidthMode(fixedWidthMode),
      m_fixedWidths(fixedWidths),
      m_trimWhitespace(trimWhitespace),
      m_simplifyWhitespace(simplifyWhitespace),
      m_ignoreEmptyRows(ignoreEmptyRows),
      m_ignoredRows(ignoredRows),
      m_ignoreEmptyColumns(ignoreEmptyColumns),
      m_ignoreHiddenExcelColumns(ignoreHiddenExcelColumns),
      m_ignoreHiddenExcelRows(ignoreHiddenExcelRows),
      m_metaInfoPosition(metaInfoPosition),
      m_metaText(metaText),
      m_schema(schema),
      m_jsonArraysAsRows(jsonArraysAsRows),
      m_watching(watching)
{
    // Readers look at the table's own flag: parseFixedWidth() takes the first row as names only if
    // it is set. It must therefore agree with m_headerMode before a read.
    m_dataset.setHasHeader(header);
    setClipboardDigest();
    if (m_watching)
        startWatching(location(false));
}

InputNode::~InputNode()
{
    stopWatching();
}

// Ends any guessing: from here on the mode is fixed, and the table's flag follows it at once,
// without a new read.
void InputNode::setHeaderMode(bool header)
{
    m_headerMode = header ? HeaderFirstRow : HeaderNone;
    m_dataset.setHasHeader(header);
}

void InputNode::setMetaInfo(int position, const QString &text)
{
    m_metaInfoPosition = position;
    m_metaText = text;
}

// Text and location exclude each other: setting one clears the other, here and in setLocation().
// The node turns Stale, so the next process() reads the new source.
void InputNode::setClipboardText(const QString &text)
{
    m_location.clear();
    m_worksheet.clear();
    m_clipboardText = text;
    setClipboardDigest();
    setStatus(Stale, false);
}

void InputNode::setLocation(const QString &path, const QString &worksheet)
{
    // The base class stores path and worksheet; what remains here is to drop the clipboard text
    // and bring its digest in line, which is then empty.
    IONode::setLocation(path, worksheet);
    m_clipboardText.clear();
    setClipboardDigest();
    setStatus(Stale, false);
}

// Hashes the UTF-16 data in place, without a copy: 1000 characters are 2000 bytes. The byte array
// only borrows the memory, which m_clipboardText keeps alive during the call. This must run after
// each change of the text, since toVariantList() gives the digest in place of the text.
void InputNode::setClipboardDigest()
{
    // Computed once per text: snapshots compare the lists at every edit.
    m_clipboardDigest = m_clipboardText.isEmpty()
        ? QByteArray()
        : QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char *>(m_clipboardText.utf16()),
                                                           m_clipboardText.size() * int(sizeof(QChar))),
                                   QCryptographicHash::Sha1);
}

// Clipboard text is already a QString, so an encoding matters only for files, and there only for
// these text types.
bool InputNode::usesEncoding() const
{
    const int type = fileType();
    return isFile()
        && (type == FileTypeDelimited || type == FileTypeFixedWidth || type == FileTypeXml || type == FileTypeVCard
            || type == FileTypePlainText);
}

bool InputNode::hasHeaderOption() const
{
    const int type = fileType();
    return type == FileTypeDelimited || isExcelFileType(type) || type == FileTypeFixedWidth || type == FileTypeVCard
        || type == FileTypePlainText;
}

// Collects the options for the text readers. Hidden Excel rows and columns are not among them, nor
// are empty columns, meta information and the schema, which read() deals with once the table is
// there.
TextReadOptions InputNode::readOptions() const
{
    TextReadOptions options;
    options.delimiter = delimiter();
    options.customDelimiter = customDelimiter();
    options.ignoreRepeatedDelimiters = m_ignoreRepeatedDelimiters;
    options.quoting = m_quoting;
    options.fixedWidthMode = m_fixedWidthMode;
    options.fixedWidths = m_fixedWidths;
    options.encoding = encoding();
    options.trimWhitespace = m_trimWhitespace;
    options.simplifyWhitespace = m_simplifyWhitespace;
    options.ignoreEmptyRows = m_ignoreEmptyRows;
    options.ignoredRows = m_ignoredRows;
    options.jsonArraysAsRows = m_jsonArraysAsRows;
    return options;
}

// Copies the options but not the table, the messages or the preview lines. hasHeader() is passed
// as a bool, so the copy's header mode is settled even if this node is still guessing. With
// watching on, the constructor gives the copy a watcher of its own.
Node *InputNode::clone() const
{
    auto *copy = new InputNode(medium(), uint(id()), FileType(fileType()), comment(), location(false), worksheet(),
                               m_clipboardText, hasHeader(), delimiter(), customDelimiter(),
                               m_ignoreRepeatedDelimiters, m_quoting, m_fixedWidthMode, m_fixedWidths, encoding(),
                               m_trimWhitespace, m_simplifyWhitespace, m_ignoreEmptyRows, m_ignoredRows,
                               m_ignoreEmptyColumns, m_ignoreHiddenExcelColumns, m_ignoreHiddenExcelRows,
                               m_metaInfoPosition, m_metaText, m_schema, alias(), m_jsonArraysAsRows, m_watching);
    // Not a parameter of the constructor, so it has to be copied separately.
    copy->m_inputColumnNames = m_inputColumnNames;
    copy->setPos(pos());
    return copy;
}

Node *InputNode::duplicate(const std::function<QString(const QString &)> &aliasFor) const
{
    Node *copy = IONode::duplicate(aliasFor);
    // The alias of a file's copy is made from its path, replacing what the base class set.
    if (isFile())
        copy->setAlias(aliasFor(location(false)));
    return copy;
}

QString InputNode::displayName() const
{
    if (isPreview())
        return QStringLiteral("Input.csv");
    if (isClipboard())
        return QStringLiteral("Clipboard");
    if (m_location.isEmpty())
        return QStringLiteral("<unset>");
    const QString name = QFileInfo(location(false)).fileName();
    // A sheet is shown in brackets, as in "sales.xlsx[Q1]". Both arguments go into one arg() call,
    // so a file name that contains "%2" is left as it is.
    return worksheet().isEmpty() ? name : QStringLiteral("%1[%2]").arg(name, worksheet());
}

QColor InputNode::borderColor(bool active) const
{
    return sceneColor(this, ColorRoleInputBorder, active);
}

QColor InputNode::boxColor(bool active) const
{
    return sceneColor(this, ColorRoleInputBox, active);
}

QColor InputNode::textColor(bool active) const
{
    return sceneColor(this, ColorRoleInputText, active);
}

bool InputNode::hasHeader() const
{
    // The option, once decided: the table's own flag can differ from it (a table
    // rebuilt by the schema check has a header of the schema's names), and the
    // option is what a document or a clone must keep.
    if (m_headerMode != HeaderGuess)
        return m_headerMode == HeaderFirstRow;
    // Still undecided: the answer is what the reader found, and without columns it is no.
    return m_dataset.hasColumns() && m_dataset.hasHeader();
}

// Brings this node up to date, then continues with the nodes downstream. A node in Error is read
// again, as is a Stale one; one that is UpToDate keeps its table and only passes the call on.
void InputNode::process(bool processDownstream, bool batch)
{
    // A node asked again while it reads (the event loop runs during progress
    // reports) is left to finish.
    if (stopProcessingRequested || status() == Processing)
        return;
    if (status() != UpToDate)
        read();
    if (!processDownstream)
        return;
    // After a failed read there is no usable table, so the nodes below are marked as failed
    // instead of being processed.
    for (Node *down : downstreamNodes()) {
        if (status() == Error)
            down->setStatus(Error, true);
        else
            down->process(true, batch);
    }
}

// Reads the source anew and finishes the table. The old table is released first, so that the old
// and the new one are not held at the same time. The status must leave Processing on each way out,
// also by an exception, because process() returns at once while it is set.
void InputNode::read()
{
    // Often the last copy of the large table of the last run.
    releaseDataset(m_dataset);
    m_warnings.clear();
    m_infos.clear();
    setStatus(Processing, false);
    emit processingStart(this);
    QElapsedTimer timer;
    timer.start();
    setProgressFraction(0.0);

    try {
        // A node with neither a location nor a text is no failure: it becomes UpToDate with an
        // empty table.
        if (isFile() && !m_location.isEmpty())
            readFile();
        else if (isClipboard() && !m_clipboardText.isEmpty())
            readClipboard();
        else
            setStatus(UpToDate, false);
    } catch (const ReadStopped &) {
        // Stopped by the user: read again by the next run.
        releaseDataset(m_dataset);
        m_warnings.clear();
        m_infos.clear();
        setStatus(Stale, false);
        update();
        return;
    } catch (...) {
        // The memory guard ends the run from a progress report; the node must not
        // stay "processing", which would keep it from ever being read again.
        m_dataset.clear();
        setStatus(Error, true);
        throw;
    }

    // The guess is made once and then kept, so later reads do not change their mind. It has to
    // come before addMetaInfo(), whose extra row or column would otherwise be judged along with
    // the data.
    if (m_headerMode != HeaderNone && m_headerMode != HeaderFirstRow)
        m_headerMode = guessHasHeader() ? HeaderFirstRow : HeaderNone;
    m_dataset.setHasHeader(m_headerMode == HeaderFirstRow);
    // Meta information comes before the schema check, so an added "Meta Info" column is among the
    // columns checked.
    addMetaInfo();
    checkSchema();
    assignColumnRefs();
    // Done after the schema check, which therefore still sees columns that are present but empty.
    if (m_dataset.hasColumns() && m_ignoreEmptyColumns) {
        const int removed = m_dataset.removeEmptyColumns();
        if (removed > 0)
            m_infos.append(QStringLiteral("%1 empty column(s) ignored").arg(intToString(removed, true)));
    }

    m_processingTime = timer.elapsed();
    m_lastProcessed = QDateTime::currentDateTime();
    // The downstream items' option texts are read before the end is told, so that
    // their editors show what was read.
    for (Node *down : downstreamNodes())
        down->prepareProcessing();
    emit processingEnd(this);
    // Only after the end has been signalled and the downstream nodes have prepared themselves.
    m_dataset.clearStringPools();
    // The error can come from reading or from the schema check, which marks this node alone.
    if (status() == Error)
        failDownstream();
    update();
}

void InputNode::failDownstream()
{
    for (Node *down : allDownstreamNodes(false)) {
        QStringList failed;
        for (const Node *input : down->allUpstreamNodesOfType(InputNodeType)) {
            if (input->status() == Error)
                failed.append(QStringLiteral("'%1'").arg(input->displayName()));
        }
        // One arg() call with three values replaces them together, so a "%" in a file name cannot
        // be taken for a place marker.
        down->failUnprocessed(QStringLiteral("Not %1: it depends on the %2 %3, which failed.")
                                  .arg(down->type() == OutputNodeType ? QStringLiteral("written")
                                                                      : QStringLiteral("processed"),
                                       failed.size() == 1 ? QStringLiteral("input") : QStringLiteral("inputs"),
                                       failed.join(QStringLiteral(", "))));
    }
}

// Checks that the file exists and that its extension is allowed before opening it; either failure
// leaves a warning and the status Error. Excel files go to readExcelFile(), all others through the
// text readers with a ReadReport.
void InputNode::readFile()
{
    const QString path = location(false);
    if (!QFileInfo::exists(path)) {
        m_warnings.append(QStringLiteral("File '%1' not found").arg(path));
        setStatus(Error, true);
        return;
    }
    Settings *store = settings();
    // Without a settings object no extension is blocked, and the comparison of types at the end is
    // skipped.
    if (store && store->isInputExtensionBlocked(path)) {
        m_warnings.append(
            QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1").arg(path));
        setStatus(Error, true);
        return;
    }

    if (isExcel()) {
        readExcelFile();
    } else {
        ReadReport report(path, [this](qint64 done, qint64 total) {
            onProcessed(double(done) / double(total));
            // Stop pressed while the event loop turned in the report: a read left
            // midway loses nothing, and a long one would hold the window.
            if (stopProcessingRequested)
                throw ReadStopped();
        });
        readTextFile(fileType(), readOptions(), m_dataset, report);
        takeReport(report);
        // A failed read also passes its error on to the nodes downstream, by the second argument.
        setStatus(report.failed ? Error : UpToDate, report.failed);
        // QFileSystemWatcher stops watching a file that was renamed or removed, as happens when an
        // editor saves by replacing it, so a new watcher is made after each read that opened the
        // file. If it could not be opened, the watcher stays as it was.
        if (report.sourceOpened) {
            // A file replaced on disk is watched again.
            if (m_watching)
                startWatching(path);
            else
                stopWatching();
        }
    }

    // A mismatch only gives a warning, and the chosen type still counts: a .json file read as
    // delimited text stays delimited. Extensions without a known type give no warning. This is
    // reached after a failed read too, where the warning may explain the failure.
    if (store) {
        const QString bare = pathWithoutSheet(m_location);
        const int expected = store->inputFileTypeForPath(nullptr, bare, FileTypeNone, false);
        if (expected != FileTypeNone && expected != fileType())
            m_warnings.append(QStringLiteral("'%1' extension is '%2' but file type is %3.")
                                  .arg(path, fileExtension(bare), fileTypeName(fileType())));
    }
}

// The text is already in memory and decoded, so there is no path to check and nothing to watch;
// only the parser for the file type runs.
void InputNode::readClipboard()
{
    ReadReport report(QString(), [this](qint64 done, qint64 total) { onProcessed(double(done) / double(total)); });
    readTextByFileType(m_clipboardText, fileType(), readOptions(), m_dataset, report);
    takeReport(report);
    // A text that cannot be parsed fails this node only; running out of memory
    // fails everything downstream too.
    setStatus(report.failed ? Error : UpToDate, report.failed && isTextInputSupported(fileType()));
}

// Adds to the messages instead of replacing them, since read() has cleared them and checkSchema()
// adds more later.
void InputNode::takeReport(const ReadReport &report)
{
    m_infos += report.infos;
    m_warnings += report.warnings;
    // The widths used go back into the options. In Automatic mode the next read guesses again, but
    // a switch to Manual starts from the widths last found. A failed read keeps the earlier ones.
    if (isFixedWidth() && !report.failed) {
        m_fixedWidths = report.fixedWidths;
        m_fixedWidthPreviewLines = report.fixedWidthPreviewLines;
    }
}

bool InputNode::guessHasHeader() const
{
    // Readers that know their column names have set the header already. Theirs is
    // always a header, also when a first read found nothing (a missing or malformed
    // file): decided "no header" then, the names would come as a data row once the
    // file is mended, for JSON and XML without an option to change it.
    if (hasHeader() || !supportsHeader())
        return true;
    const Settings *store = settings();
    // The :: is needed to reach the free function, which the method of the same name hides.
    return ::guessHasHeader(m_dataset, store ? store->dateFormats() : QStringList());
}

void InputNode::addMetaInfo()
{
    // A failed read or a table without columns gets no meta information.
    if (status() != UpToDate || !m_dataset.hasColumns() || m_metaInfoPosition == MetaInfoNotAdded)
        return;
    // The variables are replaced before the row or column is added, so they describe the table as
    // it was read.
    const QString text = substituteMetaInfoVariables(m_metaText, location(false), worksheet(), m_dataset);
    switch (m_metaInfoPosition) {
    case MetaInfoAtStart:
        m_dataset.prependRow(QStringList{text}, true);
        break;
    case MetaInfoAtEnd:
        m_dataset.appendRow(QStringList{text}, true);
        break;
    // Any other position means a column of its own at the end, with the same text in each row. It
    // gets a name only if the table has a header.
    default: {
        m_dataset.addColumn();
        const ColumnIndex column = m_dataset.lastColumnIndex();
        for (int r = 0; r < m_dataset.rowCount(); ++r)
            m_dataset.setCell(RowIndex(r), column, text);
        if (m_dataset.hasHeader())
            m_dataset.setColumnName(column, QStringLiteral("Meta Info"));
        break;
    }
    }
}

// Runs the free checkSchema() on the finished table and takes over its messages.
void InputNode::checkSchema()
{
    ReadReport report;
    const bool matched = ::checkSchema(m_schema, m_dataset, report, m_inputColumnNames);
    m_infos += report.infos;
    m_warnings += report.warnings;
    // Marks this node only; read() calls failDownstream() afterwards, which gives the nodes below
    // a message with the reason.
    if (!matched)
        setStatus(Error, false);
}

// Changes the option itself, which clone() and toVariantList() carry on. To pause watching for a
// while, setWatcherActive() is the one to use.
void InputNode::setWatching(bool on)
{
    m_watching = on;
    if (on)
        startWatching(location(false));
    else
        stopWatching();
}

// Starts or stops the watcher but leaves m_watching alone, so the option survives a pause. Since
// readFile() looks at m_watching, a read during the pause starts the watcher again.
void InputNode::setWatcherActive(bool active)
{
    if (!m_watching)
        return;
    if (active)
        startWatching(location(false));
    else
        stopWatching();
}

void InputNode::startWatching(const QString &path)
{
    // Drops the old watcher first, so there is never more than one and a change of path leaves no
    // notices for the old file.
    stopWatching();
    // A missing file is not watched, even with the option on; the next read that opens it starts
    // the watcher.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(path);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &InputNode::onFileChanged);
}

void InputNode::stopWatching()
{
    if (!m_watcher)
        return;
    const QStringList files = m_watcher->files();
    // The list is empty if the file has been removed or renamed meanwhile, and removePaths()
    // prints a warning for an empty list.
    if (!files.isEmpty())
        m_watcher->removePaths(files);
    delete m_watcher;
    // The null pointer is what tells the next call that nothing is being watched.
    m_watcher = nullptr;
}

// Each notice starts its own timer, so three notices in a row give three signals. The node is the
// timer's context object: if it is deleted within the second, nothing is called.
void InputNode::onFileChanged()
{
    // Editors save in several steps: act a second after each notice.
    QTimer::singleShot(1000, this, &InputNode::onDelayedImport);
}

// Neither reads nor changes the status; what happens next is up to the receiver, which is the
// scene once connectToScene() has found its slot.
void InputNode::onDelayedImport()
{
    emit sourceChanged(this);
}

// Connects sourceChanged to the scene by the slot's name, so that this code needs no more than
// QGraphicsScene. A null scene is passed to the base class and nothing is connected here.
void InputNode::connectToScene(QGraphicsScene *scene)
{
    Node::connectToScene(scene);
    if (!scene)
        return;
    const QMetaObject *meta = scene->metaObject();
    // The text must match the slot's declaration. If the slot were renamed, this would still
    // compile, but the index would be -1 and the connection would silently not be made.
    const int slot = meta->indexOfSlot(QMetaObject::normalizedSignature("onSourceChanged(Node*)").constData());
    if (slot >= 0)
        connect(this, QMetaMethod::fromSignal(&InputNode::sourceChanged), scene, meta->method(slot));
}

// Lists the state that snapshots compare to notice an edit. An option left out here could change
// without being noticed, so a new option has to be added. The clipboard text appears only as its
// size and digest, which keeps comparing cheap for large texts; widths are joined, as in "4;2".
QVariantList InputNode::toVariantList() const
{
    QStringList widths;
    for (const int width : m_fixedWidths)
        widths.append(QString::number(width));
    QVariantList list = IONode::toVariantList();
    list << m_clipboardText.size() << m_headerMode << m_quoting << m_fixedWidthMode
         << widths.join(QLatin1Char(';')) << m_trimWhitespace << m_simplifyWhitespace << m_ignoreEmptyRows
         << m_ignoredRows << m_ignoreEmptyColumns << m_ignoreHiddenExcelColumns << m_ignoreHiddenExcelRows
         << m_metaInfoPosition << m_metaText << m_jsonArraysAsRows << m_watching;
    // The options an edit can change besides: each edit is then one undo step.
    list << m_ignoreRepeatedDelimiters << m_clipboardDigest << m_schema.inUse << m_schema.columnNames
         << m_schema.missingValues << m_schema.missingColumnsAction << m_schema.reorderedColumnsAction
         << m_schema.extraColumnsAction;
    return list;
}

QString InputNode::description() const
{
    return QStringLiteral("Input from %1.").arg(mediumName(medium(), false));
}

QString InputNode::helpTopic() const
{
    return QStringLiteral("Input_data");
}

// The brief form shows the type and, for files, the path; the full form adds the connections and
// the source, with the size for clipboard text or the file's details. The options follow either
// form on request.
InfoRows InputNode::specificInfoRows(bool brief, bool withOptions) const
{
    InfoRows rows;
    const QString type = fileTypeName(fileType());
    if (brief) {
        rows.append(optionRow(QStringLiteral("Type"), type));
        if (isFile())
            rows.append(optionRow(QStringLiteral("File"), location(false)));
    } else {
        rows.append(optionRow(QStringLiteral("Connections out"), intToString(connections(Outgoing).size(), true)));
        rows.append(optionRow(QStringLiteral("Source"), mediumName(medium(), true)));
        rows.append(optionRow(QStringLiteral("Type"), type));
        if (isClipboard())
            rows.append(optionRow(QStringLiteral("Size"),
                                  QStringLiteral("%1 characters").arg(intToString(m_clipboardText.size(), true))));
        else
            rows += fileInfoRows(location(false), true, false);
    }
    if (withOptions)
        rows += optionSummary();
    return rows;
}

// Lists only the options that matter for the current type, so the number of rows differs between
// types. Whitespace, empty rows and columns, meta information and schema are shown for all of
// them.
InfoRows InputNode::optionSummary() const
{
    const int type = fileType();
    InfoRows rows;
    if (isDelimitedText()) {
        rows.append(optionRow(QStringLiteral("Delimiter"), delimiterName(delimiter())));
        rows.append(optionRow(QStringLiteral("Ignore repeated delim"), yesNo(m_ignoreRepeatedDelimiters)));
        rows.append(optionRow(QStringLiteral("Quoting"), inputQuotingName(m_quoting)));
    }
    if (isFixedWidth())
        rows.append(optionRow(QStringLiteral("Columns"), fixedWidthModeName(m_fixedWidthMode)));
    if (usesEncoding())
        rows.append(optionRow(QStringLiteral("Encoding"), encoding()));
    if (isJsonOrXml())
        rows.append(optionRow(QStringLiteral("Format"), jsonArraysModeName(m_jsonArraysAsRows)));
    if (hasIgnoredRowsOption(type))
        rows.append(optionRow(QStringLiteral("Ignore"), QStringLiteral("First %1 row(s)").arg(m_ignoredRows)));
    // While the header is still to be guessed, hasHeader() reports the table's own flag, so this
    // row can change after the first read.
    if (supportsHeader())
        rows.append(optionRow(QStringLiteral("Has header"), yesNo(hasHeader())));
    rows.append(optionRow(QStringLiteral("Trim whitespace"), yesNo(m_trimWhitespace)));
    rows.append(optionRow(QStringLiteral("Simplify whitespace"), yesNo(m_simplifyWhitespace)));
    rows.append(optionRow(QStringLiteral("Ignore empty rows"), yesNo(m_ignoreEmptyRows)));
    rows.append(optionRow(QStringLiteral("Ignore empty columns"), yesNo(m_ignoreEmptyColumns)));
    if (isExcel()) {
        rows.append(optionRow(QStringLiteral("Ignore hidden Excel rows"), yesNo(m_ignoreHiddenExcelRows)));
        rows.append(optionRow(QStringLiteral("Ignore hidden Excel columns"), yesNo(m_ignoreHiddenExcelColumns)));
    }
    rows.append(optionRow(QStringLiteral("Meta information"), metaInfoPositionName(m_metaInfoPosition)));
    rows.append(optionRow(QStringLiteral("Uses schema"), yesNo(m_schema.inUse)));
    if (!alias().isEmpty())
        rows.append(optionRow(QStringLiteral("Alias"), alias()));
    return rows;
}

QString InputNode::resultSummary() const
{
    // Only Error is told apart; any other status gives "Read".
    return status() == Error ? QStringLiteral("Error reading") : QStringLiteral("Read");
}
