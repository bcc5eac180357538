#pragma once

#include "core/columnref.h"
#include "io/ionode.h"
#include "io/pathvariables.h"
#include "transforms/framework/columnbinding.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

class AppendClearing;
struct StructuredOutput;

// The writing options of an output beyond those of IONode, with the values a new
// output starts from. The per-column maps hold only non-zero choices, keyed by the
// upstream column's reference so that a choice follows its column.
struct OutputOptions
{
    int outputType = 0; // OutputFiles
    ColumnRef filesColumn;
    bool confirmFiles = true;
    int excelFormatting = 0; // ExcelFormatMode
    QHash<ColumnRef, int> excelColumnFormats; // ExcelFormat by column
    int jsonTypes = 0; // JsonTypesMode
    QHash<ColumnRef, int> jsonColumnTypes; // JsonValueType by column
    bool writeBom = true;
    int writeMode = 1; // WriteMode
    int excelOverwriteMode = 1; // 0 the whole file, 1 only the sheet
    QString xmlAboveRoot;
    QString xmlRoot = QStringLiteral("root");
    QString xmlBelowRoot;
    QString xmlRow = QStringLiteral("record");
    bool htmlEscape = true;
    bool removeEmpty = true;
    int quoting = 0; // OutputQuoting
    int lineEndings = 0; // LineEnding
    bool writeHeader = true;
    bool headerOnlyIfEmpty = true;
    QString fileComment; // may hold path variables, expanded when written
    bool useStyleTemplate = false;
    QString excelStyleTemplatePath; // workbook path, template sheet in brackets
};

// The diagram item that writes the table of its single upstream item to a file.
// Its options are plain values; the setters only store them (whoever calls them
// marks the item stale).
class OutputNode : public IONode
{
    Q_OBJECT

public:
    // A new output. The delimiter and quoting follow the path's extension; the file
    // comment names the program, its version and the moment of writing.
    OutputNode(int fileType, const QString &path, const QString &sheet, const QString &alias);
    // An output read from a document. The files column and the per-column choices
    // are stored as texts (1-based column numbers, U+001F-separated lists) until the
    // first prepareProcessing() with an up-to-date upstream item turns them into
    // references; a clone keeps them as they are.
    OutputNode(int id, int outputType, const QString &filesColumnText, bool confirmFiles, int fileType,
               const QString &comment, const QString &path, const QString &sheet, int delimiter,
               QChar customDelimiter, const QString &encoding, bool writeBom, int writeMode, int excelOverwriteMode,
               const QString &xmlAboveRoot, const QString &xmlRoot, const QString &xmlBelowRoot,
               const QString &xmlRow, bool htmlEscape, bool removeEmpty, int excelFormatting,
               const QString &excelColumnFormatsText, int jsonTypes, const QString &jsonColumnTypesText,
               int quoting, int lineEndings, bool writeHeader, bool headerOnlyIfEmpty, const QString &fileComment,
               const QString &alias, bool useStyleTemplate, const QString &excelStyleTemplatePath);
    ~OutputNode() override;

    // The sheet a workbook output writes: sheet, or the default one when it names
    // none.
    static QString sheetWritten(const QString &sheet);

    // The inputs of the diagram (in diagram order) that lend their locations to the
    // path variables of this output. Without a lookup, the file inputs of the
    // output's scene are taken in stacking order; the diagram's scene may register
    // its own.
    using InputLookup = std::function<QList<PathVariableInput>(const OutputNode *output)>;
    static void setInputLookup(InputLookup lookup);

    int type() const override { return OutputNodeType; }
    Node *clone() const override;
    void shareResultOf(const Node &other) override;
    bool writtenResultIsCurrent() const override;
    // Disabled, so that the copy never overwrites the file of the output it copies.
    Node *duplicate(const std::function<QString(const QString &)> &aliasFor) const override;
    QString displayName() const override;
    QColor borderColor(bool active) const override;
    QColor boxColor(bool active) const override;
    QColor textColor(bool active) const override;
    int maxInputs() const override { return 1; }
    int maxOutputs() const override { return 0; }
    void process(bool processDownstream, bool batch) override;
    QVariantList toVariantList() const override;
    QString description() const override;
    QString helpTopic() const override;
    void prepareProcessing() override;
    InfoRows specificInfoRows(bool brief, bool withOptions) const override;
    InfoRows optionSummary() const override;
    QString resultSummary() const override;

    // Options.
    const OutputOptions &options() const { return m_options; }
    int outputType() const { return m_options.outputType; }
    void setOutputType(int type) { m_options.outputType = type; }
    ColumnRef filesColumn() const { return m_options.filesColumn; }
    void setFilesColumn(const ColumnRef &column);
    QString filesColumnText() const { return m_filesColumnText; }
    // 1-based number of the files column in the upstream table; 0 when there is no
    // single upstream item or it lacks the column.
    int filesColumnNumber() const;
    bool confirmFiles() const { return m_options.confirmFiles; }
    void setConfirmFiles(bool confirm) { m_options.confirmFiles = confirm; }
    int excelFormatting() const { return m_options.excelFormatting; }
    void setExcelFormatting(int mode) { m_options.excelFormatting = mode; }
    QString excelColumnFormatsText() const { return m_excelColumnFormatsText; }
    QHash<ColumnRef, int> excelColumnFormatHash() const { return m_options.excelColumnFormats; }
    int excelColumnFormat(int column) const;
    // One entry per upstream column; empty without a single upstream item.
    QList<int> excelColumnFormatList() const;
    void setExcelColumnFormatList(const QList<int> &formats);
    int jsonTypes() const { return m_options.jsonTypes; }
    void setJsonTypes(int mode) { m_options.jsonTypes = mode; }
    QString jsonColumnTypesText() const { return m_jsonColumnTypesText; }
    QHash<ColumnRef, int> jsonColumnTypeHash() const { return m_options.jsonColumnTypes; }
    int jsonColumnType(int column) const;
    QList<int> jsonColumnTypeList() const;
    void setJsonColumnTypeList(const QList<int> &types);
    bool writeBom() const { return m_options.writeBom; }
    void setWriteBom(bool write) { m_options.writeBom = write; }
    int writeMode() const { return m_options.writeMode; }
    void setWriteMode(int mode) { m_options.writeMode = mode; }
    int excelOverwriteMode() const { return m_options.excelOverwriteMode; }
    void setExcelOverwriteMode(int mode) { m_options.excelOverwriteMode = mode; }
    QString xmlAboveRoot() const { return m_options.xmlAboveRoot; }
    void setXmlAboveRoot(const QString &text) { m_options.xmlAboveRoot = text; }
    QString xmlRoot() const { return m_options.xmlRoot; }
    void setXmlRoot(const QString &name) { m_options.xmlRoot = name; }
    QString xmlBelowRoot() const { return m_options.xmlBelowRoot; }
    void setXmlBelowRoot(const QString &text) { m_options.xmlBelowRoot = text; }
    QString xmlRow() const { return m_options.xmlRow; }
    void setXmlRow(const QString &name) { m_options.xmlRow = name; }
    bool htmlEscape() const { return m_options.htmlEscape; }
    void setHtmlEscape(bool escape) { m_options.htmlEscape = escape; }
    bool removeEmpty() const { return m_options.removeEmpty; }
    void setRemoveEmpty(bool remove) { m_options.removeEmpty = remove; }
    int quoting() const { return m_options.quoting; }
    void setQuoting(int quoting) { m_options.quoting = quoting; }
    int lineEndings() const { return m_options.lineEndings; }
    void setLineEndings(int ending) { m_options.lineEndings = ending; }
    bool writeHeader() const { return m_options.writeHeader; }
    bool headerOnlyIfEmpty() const { return m_options.headerOnlyIfEmpty; }
    void setWriteHeader(bool write, bool onlyIfEmpty);
    // With expand, the path variables are replaced (no sheet).
    QString fileComment(bool expand) const;
    void setFileComment(const QString &comment) { m_options.fileComment = comment; }
    bool useStyleTemplate() const { return m_options.useStyleTemplate; }
    void setUseStyleTemplate(bool use) { m_options.useStyleTemplate = use; }
    QString excelStyleTemplatePath() const { return m_options.excelStyleTemplatePath; }
    void setExcelStyleTemplatePath(const QString &path) { m_options.excelStyleTemplatePath = path; }
    bool hasPendingColumnTexts() const { return m_pendingColumnTexts; }
    // The names of the columns that the files column, the Excel formats and the JSON
    // types name, in a document's form (ColumnBinding::text), so that they follow
    // their columns to another place of the upstream table. A document's are held
    // with the column texts until those are read.
    QString filesColumnNames() const;
    QString excelColumnNames() const;
    QString jsonColumnNames() const;
    void setPendingColumnNames(const QString &filesColumn, const QString &excelFormats, const QString &jsonTypes);
    // The options that followed a column to another place of the upstream table at
    // the last write, one line each (also among the infos).
    QStringList movedColumnInfos() const { return m_movedColumnInfos; }

    // The only upstream item; null unless there is exactly one.
    Node *inputNode() const;
    // The file type is written as text (everything but Excel and fixed width).
    bool isTextOutput() const;
    bool canWriteBom() const;
    bool shouldWriteBom(const QString &path) const;
    bool shouldWriteHeader(const QString &path, const QString &sheet) const;
    // Excel format per upstream column for one write, Automatic resolved from the
    // column's content; the date format chosen for each Date column goes to
    // dateFormats.
    QMap<int, int> resolveExcelColumnFormats(QMap<int, QString> &dateFormats) const;
    QMap<int, int> resolveJsonColumnTypes() const;

    // Path variables: replaced in both texts (dates only in the first), in place.
    void expandPathPlaceholders(QString &text, QString &secondText) const;
    // The path with its variables expanded, in native separators; withSheet adds an
    // Excel sheet in brackets.
    QString expandedPath(bool withSheet) const;
    // Replaces the location (and an Excel sheet) by its expanded form, so that the
    // file written and the file reported name the same moment of {time}.
    void fixPathVariables();
    // The location with "_{alias}" of each upstream input added before the file's
    // extension, when addAliases is set.
    QString locationWithAliasVariables(bool withWorksheet, bool addAliases) const;

    // The write pipeline. Each returns true when the output counts as written and
    // puts what it has to say on the warning and info lists.
    bool writeOutputs();
    bool writeOutputFile(const QString &path, const QString &sheet, const Dataset &dataset,
                         const QMap<int, int> &excelFormats, const QMap<int, QString> &dateFormats,
                         const QMap<int, int> &jsonTypes);
    // The same for a path and sheet whose variables are already filled in.
    bool writeExpandedFile(const QString &path, const QString &sheet, const Dataset &dataset,
                           const QMap<int, int> &excelFormats, const QMap<int, QString> &dateFormats,
                           const QMap<int, int> &jsonTypes);
    bool writeTextOutput(const QString &path, const Dataset &dataset, const QMap<int, int> &jsonTypes);
    // The Excel write of one workbook sheet (outputnodeexcel.cpp): the write mode
    // turned into the writer's flags, then the style template when there is one.
    bool writeExcelOutput(const QString &path, const QString &sheet, const Dataset &dataset,
                          const QMap<int, int> &columnFormats, const QMap<int, QString> &dateFormats);
    // One file (or sheet) per value of the files column (outputnodemultiple.cpp).
    bool writeMultipleFiles();

    // The files (or sheets) that the last multiple-files write wrote, as "Written to"
    // names them; also those written whole before a Stop ended the write.
    QStringList filesWritten() const { return m_filesWritten; }
    // Whether Stop ended the last write before it finished.
    bool wasStopped() const { return m_stopped; }
    bool hasRunMessages() const override { return IONode::hasRunMessages() || m_stopped; }
    // A batch run's clearing of the files it appends to: in Append mode the run's first
    // append to a file that was there before it (also each file of a multiple-files
    // write) writes the file whole, and every write tells it the files the run wrote.
    // Not owned, not cloned; null (the default) clears nothing.
    void setAppendClearing(AppendClearing *clearing) { m_appendClearing = clearing; }

    // Asks before multiple files are written, with the list of what will be; true
    // to go on. The main window registers its dialog; without one nobody is asked.
    using FilesConfirmation = std::function<bool(const QString &text)>;
    static void setFilesConfirmation(FilesConfirmation confirmation);

private:
    struct CloneTag {};
    // Shows the write's progress, which lets the window turn; throws
    // ProcessingStopped when Stop was pressed meanwhile.
    void reportWriteProgress(double fraction);
    // The options the JSON, XML, YAML and vCard writers take.
    StructuredOutput structuredOutput(bool bom, const QString &comment, const QMap<int, int> &jsonTypes) const;
    OutputNode(const OutputNode &source, CloneTag);

    QList<PathVariableInput> diagramInputs() const;
    // The upstream table's reference of a column; null when out of range or
    // without a single upstream item.
    ColumnRef upstreamColumnRef(int column) const;
    int columnChoice(int mode, const QHash<ColumnRef, int> &choices, int column, int generalValue) const;
    // One choice per upstream column; empty without a single upstream item.
    QList<int> columnChoiceList(int (OutputNode::*choice)(int) const) const;
    // The references of the document's 1-based column numbers; a number beyond the
    // upstream columns that unplaced holds gets ColumnBinding::unplacedRef.
    ColumnRef upstreamColumnRefOfNumber(int number, const QSet<int> &unplaced) const;
    QHash<ColumnRef, int> choicesFromText(const QString &text, int (*convert)(int), const QSet<int> &unplaced) const;
    // The columns each option names, in upstream order.
    QList<ColumnRef> filesColumnRefs() const;
    QList<ColumnRef> choiceRefs(const QHash<ColumnRef, int> &choices) const;
    // Before a write: the options in use follow the columns that moved upstream.
    void followMovedColumns();
    QHash<ColumnRef, int> choicesFromList(const QList<int> &values) const;
    // Turns a document's column texts into references to the upstream table's
    // columns, whatever state that table is in; nothing without an upstream item.
    void readPendingColumnTexts();
    // Before a column option is set.
    void choiceMade();
    bool isBlocked(const QString &path) const;

    OutputOptions m_options;
    // The write that put this node's table in its file(s); 0 when it wrote nothing.
    // Every write of an output, in whichever state of the diagram, takes a new
    // number, so that an undone state knows whether its file was written since.
    quint64 m_writeNumber = 0;
    bool m_pendingColumnTexts = false;
    QString m_filesColumnText;
    QString m_excelColumnFormatsText;
    QString m_jsonColumnTypesText;
    ColumnBinding m_filesColumnBinding;
    ColumnBinding m_excelFormatsBinding;
    ColumnBinding m_jsonTypesBinding;
    QStringList m_movedColumnInfos;
    // The workbooks that the multiple-file write under way has written: its later
    // sheets go into them beside the earlier ones, whatever the write mode. In New
    // mode a workbook that was there before the write is kept whole.
    QSet<QString> m_workbooksOfThisWrite;
    QStringList m_filesWritten;
    bool m_stopped = false;
    AppendClearing *m_appendClearing = nullptr;
    // What the write under way does for the batch's clearing: append as ever, write
    // its file whole, or append because the file could not be written whole.
    enum class AppendWrite { Append, Whole, UnableToClear };
    AppendWrite m_appendWrite = AppendWrite::Append;
};
