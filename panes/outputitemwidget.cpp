/*
 * Builds the options pane of an output node, with controls filled from the node, a tool row and
 * the data view. Each control is filled before its signal is connected, so the initial values are
 * not stored as edits. The slots write a changed value to the node, most of them through
 * storeOption; the others call optionChanged themselves, which marks the node stale, refreshes the
 * pane and asks for a run. The output and file types decide which controls are enabled. The path
 * and write mode slots set m_overwriteCheckPending, and the next run in onProcessChanges turns it
 * into one warning.
 */
#include "panes/outputitemwidget.h"

#include "core/codecnames.h"
#include "core/dataset.h"
#include "core/filetype.h"
#include "core/options.h"
#include "core/ui/balloontip.h"
#include "core/ui/dialogservice.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "graph/undoguard.h"
#include "io/outputnode.h"
#include "io/pathvariables.h"
#include "panes/compactrow.h"
#include "panes/delimwidget.h"
#include "panes/excelcolumnformats.h"
#include "panes/jsoncolumntypes.h"
#include "panes/outputfolder.h"
#include "panes/writeheaderwidget.h"
#include "panes/writemodewidget.h"
#include "settings/settings.h"
#include "widgets/browsefilewidget.h"
#include "widgets/delayededitlineedit.h"
#include "widgets/headerlabel.h"
#include "widgets/highlightemptylineedit.h"
#include "widgets/nodecolumncombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Adds the values 0 to count - 1 with their names and keeps each value as item data, so slots can
// read it back with currentData. Since the combo starts empty, index and value are also equal. A
// current value outside the range is not found and leaves the combo on its first entry.
void fillValues(QComboBox *combo, int count, QString (*name)(int), int current)
{
    for (int value = 0; value < count; ++value)
        combo->addItem(name(value), value);
    const int index = combo->findData(current);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Fixes the second argument of lineEndingName, because fillValues takes a pointer to a function
// with a single int parameter.
QString lineEndingDisplayName(int ending)
{
    return lineEndingName(ending, false);
}

// The text is set before the caller connects textChanged, which this kind of edit also emits for
// changes made by code; otherwise filling the box would count as an edit.
QPlainTextEdit *newXmlTextEdit(QWidget *parent, const QString &text, const QString &toolTip)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->document()->setDocumentMargin(0);
    edit->setPlainText(text);
    edit->setToolTip(toolTip);
    return edit;
}

// Looks for "utf" anywhere in the name and in any case: "UTF-8" and "utf-16le" match, "ISO-8859-1"
// does not.
bool isUtfName(const QString &encoding)
{
    return encoding.contains(QLatin1String("utf"), Qt::CaseInsensitive);
}
} // namespace

OutputItemWidget::OutputItemWidget(QWidget *parent, OutputNode *node) : ItemWidget(parent, node), m_node(node)
{
    m_outputToCombo = newOptionCombo(this, tr("Choose to output to:\n - a single file; or\n - multiple files read "
                                              "from a column of the dataset."));
    // Two values, 0 and 1, so the index of this combo is the output type itself;
    // updateOutputTypeOptions and onOutputSingleOrMultiChanged rely on that.
    fillValues(m_outputToCombo, 2, outputFilesName, node->outputType());
    addOptionRow(tr("Output to:"), m_outputToCombo);
    connect(m_outputToCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onOutputSingleOrMultiChanged);

    m_pathEdit = new BrowseFileWidget(this, node->location(true), 1, false);
    addOptionRow(tr("File:"), m_pathEdit);
    connect(m_pathEdit, &BrowseFileWidget::pathChanged, this, &OutputItemWidget::onPathChanged);

    m_filesColumnCombo = new NodeColumnComboBox(this);
    m_filesColumnCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installWheelFilter(m_filesColumnCombo);
    m_filesColumnCombo->setToolTip(
        tr("Choose the column file names/paths are stored in.\nPaths can be relative to the .transform file. E.g.:\n")
        + QStringLiteral("\noutput.csv") + QStringLiteral("\noutput.xlsx[sheet1]")
        + QStringLiteral("\nresults/output.csv") + QStringLiteral("\n/home/me/output.csv")
        + QStringLiteral("\n../output.csv")
        + tr("\n\nFolders output to must already exist. The files column is not output."));
    // Needs the combo to exist, as it fills the list and selects the node's column. It is called
    // again from refresh, since the columns can change while the pane is open.
    refillFilesColumn();
    addOptionRow(tr("Files column:"), m_filesColumnCombo);
    connect(m_filesColumnCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onMultiFileColumnComboChanged);

    m_confirmFilesCheckBox = newCheckBox(tr("confirm files"), node->confirmFiles(),
                                         tr("Confirm files written to, before writing.\nIgnored for command line "
                                            "processing."));
    connect(m_confirmFilesCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onMultiFileConfirmCheckBoxToggled);

    m_typeCombo = newOptionCombo(this, tr("Choose file type."));
    // The type is kept as item data because the list follows outputFileTypes, whose order need not
    // match the type numbers. Look types up with findData or currentData, not by index.
    for (int type : outputFileTypes())
        m_typeCombo->addItem(fileTypeName(type), type);
    selectFileType(node->fileType());
    addOptionRow(tr("Type:"), m_typeCombo);
    connect(m_typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onFileTypeChanged);

    m_jsonTypesWidget = new JsonColumnTypesWidget(this, node->jsonTypes());
    addOptionRow(tr("Value types:"), m_jsonTypesWidget);
    connect(m_jsonTypesWidget, &JsonColumnTypesWidget::comboChanged, this, &OutputItemWidget::onJsonOutputTypeChanged);
    connect(m_jsonTypesWidget, &JsonColumnTypesWidget::manualEditClicked, this,
            &OutputItemWidget::onJsonOutputTypeSetManual);

    m_delimWidget = new DelimWidget(this, node->delimiter(), node->customDelimiter(), false);
    addOptionRow(tr("Delimiter:"), m_delimWidget);
    connect(m_delimWidget, &DelimWidget::delimChanged, this, &OutputItemWidget::onDelimiterChanged);

    m_quotingCombo = newOptionCombo(this, tr("Choose when to surround values with pairs of quotes (\")."));
    fillValues(m_quotingCombo, 3, outputQuotingName, node->quoting());
    addOptionRow(tr("Quoting:"), m_quotingCombo);
    connect(m_quotingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onQuoteDelimitedChanged);

    m_lineEndingsCombo = newOptionCombo(
        this, tr("Choose the line endings. '%1' writes %2 line endings.")
                  .arg(lineEndingDisplayName(LineEndingAutomatic), lineEndingName(LineEndingAutomatic, true)));
    fillValues(m_lineEndingsCombo, 5, lineEndingDisplayName, node->lineEndings());
    addOptionRow(tr("Line endings:"), m_lineEndingsCombo);
    connect(m_lineEndingsCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onLineEndingsChanged);

    m_encodingCombo = newOptionCombo(this, tr("Choose the file encoding. If in doubt, choose UTF-8."));
    m_encodingCombo->addItems(availableCodecNames());
    // The match is exact, including case. If the node's encoding is not in the list, the combo
    // stays on its first entry and the node keeps its own name, because the slot is not connected
    // yet.
    const int encoding = m_encodingCombo->findText(node->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (encoding >= 0)
        m_encodingCombo->setCurrentIndex(encoding);
    addOptionRow(tr("Encoding:"), m_encodingCombo);
    connect(m_encodingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onEncodingChanged);

    m_bomCheckBox = newCheckBox(tr("Byte Order Mark"), node->writeBom(),
                                tr("Write Byte Order Mark (BOM). The BOM is a special character to signify Unicode "
                                   "output.\nThe BOM is not written when appending to an existing file."));
    connect(m_bomCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onBOMToggled);

    m_excelFormatsWidget = new ExcelColumnFormatsWidget(this, node->excelFormatting());
    addOptionRow(tr("Formatting:"), m_excelFormatsWidget);
    connect(m_excelFormatsWidget, &ExcelColumnFormatsWidget::comboChanged, this,
            &OutputItemWidget::onExcelOutputFormatChanged);
    connect(m_excelFormatsWidget, &ExcelColumnFormatsWidget::manualEditClicked, this,
            &OutputItemWidget::onExcelOutputFormatSetManual);

    // Check box and path share one row, so both are children of m_templateRow and newCheckBox,
    // which adds a row of its own, is not used. Disabling the row disables both of them.
    m_templateRow = new QWidget(this);
    auto *templateLayout = new QHBoxLayout(m_templateRow);
    templateLayout->setSpacing(2);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_useTemplateCheckBox = new QCheckBox(tr("use style template"), m_templateRow);
    m_useTemplateCheckBox->setChecked(node->useStyleTemplate());
    m_useTemplateCheckBox->setToolTip(
        tr("Check to use another Excel sheet for styling.\nRow height, column width, row/column hidden status, colors "
           "and fonts\nwill be copied from this sheet (but no content)."));
    templateLayout->addWidget(m_useTemplateCheckBox);
    m_templatePathEdit = new BrowseFileWidget(m_templateRow, node->excelStyleTemplatePath(), 0, false);
    m_templatePathEdit->setEnabled(node->useStyleTemplate());
    templateLayout->addWidget(m_templatePathEdit, 1);
    addOptionRow(QStringLiteral(" "), m_templateRow);
    connect(m_useTemplateCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onUseExcelTemplateToggled);
    connect(m_templatePathEdit, &BrowseFileWidget::pathChanged, this, &OutputItemWidget::onExcelTemplatePathChanged);

    m_removeEmptyCheckBox = newCheckBox(
        tr("remove empty"), node->removeEmpty(),
        tr("Check to recursively remove empty 'leaf' values.\n\nClick the ? button above or press F1 for more details."));
    connect(m_removeEmptyCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onRemoveEmptyToggled);

    m_xmlAboveRootEdit = newXmlTextEdit(this, node->xmlAboveRoot(), tr("XML to output above root tag."));
    addOptionRow(tr("Above root:"), m_xmlAboveRootEdit);
    connect(m_xmlAboveRootEdit, &QPlainTextEdit::textChanged, this, &OutputItemWidget::onXmlAboveRootEdited);

    // The single line edits use textEdited, which Qt emits for typing but not for setText. The
    // multi-line XML boxes have no such signal and use textChanged.
    m_xmlRootEdit = new HighlightEmptyLineEdit(this);
    m_xmlRootEdit->setText(node->xmlRoot());
    m_xmlRootEdit->setToolTip(tr("The name to use for the XML root node.\nUse '.' for nested nodes. E.g. 'a.b' for "
                                 "<a><b>..</b></a>."));
    addOptionRow(tr("Root name:"), m_xmlRootEdit);
    connect(m_xmlRootEdit, &QLineEdit::textEdited, this, &OutputItemWidget::onXmlRootEdited);

    m_xmlBelowRootEdit = newXmlTextEdit(this, node->xmlBelowRoot(), tr("XML to output below root tag."));
    addOptionRow(tr("Below root:"), m_xmlBelowRootEdit);
    connect(m_xmlBelowRootEdit, &QPlainTextEdit::textChanged, this, &OutputItemWidget::onXmlBelowRootEdited);

    m_xmlRowEdit = new HighlightEmptyLineEdit(this);
    m_xmlRowEdit->setText(node->xmlRow());
    m_xmlRowEdit->setToolTip(tr("The name to use for the XML row nodes.\nUse '.' for nested nodes. E.g. 'a.b' for "
                                "<a><b>..</b></a>."));
    addOptionRow(tr("Row name:"), m_xmlRowEdit);
    connect(m_xmlRowEdit, &QLineEdit::textEdited, this, &OutputItemWidget::onXmlRowEdited);
    // Two lines of text, measured before any layout.
    const int twoLines = 2 * m_xmlRootEdit->geometry().height() + 2;
    // A maximum and not a fixed height, so a layout may still make the boxes smaller. With a root
    // name edit 30 pixels high the limit is 2 * 30 + 2 = 62.
    m_xmlAboveRootEdit->setMaximumHeight(twoLines);
    m_xmlBelowRootEdit->setMaximumHeight(twoLines);

    m_htmlEscapeCheckBox = newCheckBox(
        tr("Escape special characters"), node->htmlEscape(),
        tr("Escape special HTML characters in column names and data values.\nFor example escape '<' to '&lt;' so that "
           "it will be displayed as '<'.\nUncheck to output raw HTML, for example <a "
           "href=\"https://www.example.com\">a link</a>.\nSee also the 'Decode' transform."));
    connect(m_htmlEscapeCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onHtmlEscapeToggled);

    // This widget is given the write mode as well as the header settings; onWriteModeChanged has
    // to pass later changes of the mode on to it.
    m_writeHeaderWidget =
        new WriteHeaderWidget(this, node->writeMode(), node->writeHeader(), node->headerOnlyIfEmpty());
    addOptionRow(QStringLiteral(" "), m_writeHeaderWidget);
    connect(m_writeHeaderWidget, &WriteHeaderWidget::changed, this, &OutputItemWidget::onWriteHeaderChanged);

    m_writeModeWidget = new WriteModeWidget(this, node->writeMode(), node->excelOverwriteMode(), node->isExcel());
    addOptionRow(tr("Write mode:"), m_writeModeWidget);
    connect(m_writeModeWidget, &WriteModeWidget::writeModeChanged, this, &OutputItemWidget::onWriteModeChanged);
    connect(m_writeModeWidget, &WriteModeWidget::excelOverwriteModeChanged, this,
            &OutputItemWidget::onExcelOverwriteModeChanged);

    m_fileCommentEdit = new QLineEdit(this);
    m_fileCommentEdit->setText(node->fileComment(false));
    m_fileCommentEdit->setToolTip(tr("A comment to be added to the top of the output file.\nCan include variables "
                                     "such as: %1, %2, %3 and %4.\nLeave empty for no comment.\nSee 'File name "
                                     "variables' in the help for more details.")
                                      .arg(datePathVariable(), timePathVariable(), dateTimePathVariable(),
                                           versionPathVariable()));
    addOptionRow(tr("File comment:"), m_fileCommentEdit);
    connect(m_fileCommentEdit, &QLineEdit::textEdited, this, &OutputItemWidget::onFileCommentEdited);

    // The alias is reported after a delay, unlike the other texts. Whatever needs the typed alias
    // at once must flush this edit first, as flushPendingEdits and the destructor do.
    m_aliasEdit = new DelayedEditLineEdit(this);
    m_aliasEdit->setText(node->alias());
    m_aliasEdit->setToolTip(tr("Alias for command line arguments and batch processing. See 'batch processing' in help "
                               "for more details."));
    addOptionRow(tr("Alias:"), m_aliasEdit);
    connect(m_aliasEdit, &DelayedEditLineEdit::delayedEditTextChanged, this, &OutputItemWidget::onAliasEdited);

    buildTabs();
    auto *toolRow = new QHBoxLayout;
    addRunButton(toolRow);
    m_runButton->setToolTip(tr("Write to file."));
    addClipboardButton(toolRow);
    m_editOutputButton = addToolButton(toolRow, "m_editOutputButton", QStringLiteral("edit@2x.png"),
                                       tr("Open the output file in a local editor.\nChanges made in the editor may "
                                          "later be overwritten by %1.")
                                           .arg(QStringLiteral("Quarrow")));
    connect(m_editOutputButton, &QToolButton::clicked, this, &OutputItemWidget::onClickedEditOutputFile);
    m_showFolderButton = addToolButton(toolRow, "m_showFolderButton", QStringLiteral("folder@2x.png"),
                                       tr("Open the folder containing the output file."));
    connect(m_showFolderButton, &QToolButton::clicked, this, &OutputItemWidget::onClickedShowOutputFolder);
    addWhitespaceButton(toolRow);
    addColumnValuesButton(toolRow);
    addRowValuesButton(toolRow);
    addDataFilter(toolRow);
    toolRow->addStretch();
    addScrollButtons(toolRow);
    dataPageLayout()->addLayout(toolRow);
    createDataView(node);
    // Both updates come after the tool row, since the first one also enables or disables the edit
    // and folder buttons created there. Called earlier, it would leave those buttons enabled for
    // an output to multiple files.
    updateOutputTypeOptions();
    updateFileTypeOptions();
    updateStyle();
}

OutputItemWidget::~OutputItemWidget()
{
    // A pending alias edit is kept while the slots can still run.
    m_aliasEdit->flush();
    // From here on the slots that test m_node return at once, so a signal from a control during
    // the rest of the destruction no longer reaches the node.
    m_node = nullptr;
}

// Makes a check box in an option row with a blank label. The state is set before the box is
// returned, so the caller's later connect to toggled does not see the initial value as a change.
QCheckBox *OutputItemWidget::newCheckBox(const QString &text, bool checked, const QString &toolTip)
{
    auto *box = new QCheckBox(text, this);
    box->setChecked(checked);
    box->setToolTip(toolTip);
    addOptionRow(QStringLiteral(" "), box);
    return box;
}

// Adds the alias to what the base class flushes. The flush reports waiting text through
// delayedEditTextChanged, so it is stored by onAliasEdited in the usual way.
void OutputItemWidget::flushPendingEdits()
{
    ItemWidget::flushPendingEdits();
    m_aliasEdit->flush();
}

// Switches between the controls for one file and those for a files column. Path, edit button and
// folder button go together, as both buttons act on the single path; the column combo and the
// confirm box get the opposite state.
void OutputItemWidget::updateOutputTypeOptions()
{
    const bool single = m_outputToCombo->currentIndex() == OutputSingleFile;
    m_pathEdit->setEnabled(single);
    if (m_editOutputButton)
        m_editOutputButton->setEnabled(single);
    if (m_showFolderButton)
        m_showFolderButton->setEnabled(single);
    m_filesColumnCombo->setEnabled(!single);
    m_confirmFilesCheckBox->setEnabled(!single);
    updateOptionRows(true);
}

// Enables the controls that apply to the node's file type. It reads the type from the node and not
// from the combo, so a caller must store a new type first, as onFileTypeChanged and onPathChanged
// do. The rows are updated last, when all the enabled states are set.
void OutputItemWidget::updateFileTypeOptions()
{
    if (!m_node)
        return;
    const int type = m_node->fileType();
    const bool excel = m_node->isExcel();
    m_delimWidget->setEnabled(type == FileTypeDelimited);
    m_quotingCombo->setEnabled(type == FileTypeDelimited);
    m_lineEndingsCombo->setEnabled(!excel);
    m_encodingCombo->setEnabled(m_node->isTextOutput());
    m_bomCheckBox->setEnabled(m_node->canWriteBom());
    m_excelFormatsWidget->setEnabled(excel);
    m_templateRow->setEnabled(excel);
    // Needs both an Excel type and a checked box. Enabling the row alone would leave the path open
    // for editing while no template is in use.
    m_templatePathEdit->setEnabled(excel && m_useTemplateCheckBox->isChecked());
    m_jsonTypesWidget->setEnabled(type == FileTypeJson);
    // The write mode row stays enabled for every type; the widget is only told whether the output
    // is Excel.
    m_writeModeWidget->setExcel(excel);
    for (QWidget *xml : std::initializer_list<QWidget *>{m_xmlAboveRootEdit, m_xmlRootEdit, m_xmlBelowRootEdit,
                                                          m_xmlRowEdit})
        xml->setEnabled(type == FileTypeXml);
    m_htmlEscapeCheckBox->setEnabled(type == FileTypeHtml);
    m_removeEmptyCheckBox->setEnabled(m_node->isJsonOrXml());
    m_writeHeaderWidget->setEnabled(m_node->supportsHeader());
    m_fileCommentEdit->setEnabled(m_node->supportsComment());
    updateOptionRows(true);
}

// Fills the files column list and selects the node's column again. Runs when the pane is built and
// on each refresh, so it must leave the node unchanged.
void OutputItemWidget::refillFilesColumn()
{
    if (!m_node)
        return;
    // Without the blocker, filling the list would call onMultiFileColumnComboChanged, which stores
    // an option; as optionChanged calls refresh and refresh comes back here, a mere refill could
    // turn into an edit.
    SignalBlockerList blocker(m_filesColumnCombo);
    // The columns come from the node's own data once it is processed and has columns. Otherwise
    // they come from its upstream node, provided there is exactly one and it is processed. In all
    // other cases source stays null.
    const Node *source = nullptr;
    if (m_node->isProcessed() && m_node->dataset()->hasColumns()) {
        source = m_node;
    } else {
        const QList<Node *> upstream = m_node->upstreamNodes();
        if (upstream.size() == 1 && upstream.constFirst()->isProcessed())
            source = upstream.constFirst();
    }
    m_filesColumnCombo->setNode(source);
    // Entry 0 stands for no column, so column 2 of the input is entry 3. A column that is not
    // found, or whose entry lies beyond the list, falls back to entry 0; with 3 entries, column 2
    // would need entry 3 and is refused.
    int current = 0;
    if (const Node *input = m_node->inputNode()) {
        const ColumnIndex column = input->dataset()->columnIndex(m_node->filesColumn());
        if (column.value() >= 0 && column.value() + 1 < m_filesColumnCombo->count())
            current = column.value() + 1;
    }
    m_filesColumnCombo->setCurrentIndex(current);
}

// Shows a type without running onFileTypeChanged, so the caller has to store the type in the node
// itself. A type missing from the list leaves the selection as it was.
void OutputItemWidget::selectFileType(int type)
{
    const int index = m_typeCombo->findData(type);
    if (index < 0)
        return;
    SignalBlockerList blocker(m_typeCombo);
    m_typeCombo->setCurrentIndex(index);
}

// The files column follows the base refresh, because a change of the node's status or data can
// change the columns on offer.
void OutputItemWidget::refresh()
{
    ItemWidget::refresh();
    refillFilesColumn();
}

void OutputItemWidget::updateToolTips()
{
    if (m_runButton)
        m_runButton->setToolTip(tr("Write to file."));
}

void OutputItemWidget::updateButtons()
{
    enableDataButtons({m_clipboardButton, m_whitespaceButton, m_filterButton});
}

// The common end of an edit. The node is made stale before the refresh, so the pane already shows
// the new state when the signals go out. Callers that pass true get a run only if automatic runs
// are on.
void OutputItemWidget::optionChanged(bool startTimer)
{
    // Handled to the end before the event loop turns again, as in the transform
    // pane: a click on another item waiting in the queue must not replace this pane
    // before the edit is marked and its run is waiting.
    if (!m_node)
        return;
    m_node->setStatus(Node::Stale, false);
    refresh();
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    emit nodeStatusChanged();
    emit changeNeedsSave();
}

// Does nothing, and leaves a pending overwrite check in place, when startRun refuses. Otherwise
// the node is updated first and the warning follows.
void OutputItemWidget::onProcessChanges()
{
    if (!startRun())
        return;
    if (m_node)
        m_node->update();
    if (m_overwriteCheckPending) {
        // Cleared before the signal is emitted, so a run started by a receiver does not raise the
        // same warning again.
        m_overwriteCheckPending = false;
        emit warnOverwritingOutputMoreThanOnce();
    }
}

// Runs now, on request. The automatic timer is stopped first so that it does not add a second run
// for the same changes.
void OutputItemWidget::onProcessSelected()
{
    if (!m_node)
        return;
    if (isAutoRunOn())
        emit stopTimer();
    // Takes path and sheet from the field as they stand, so the run uses what the user sees there.
    // The node is then made stale, even if nothing was changed, before the run starts.
    m_node->setLocation(m_pathEdit->path(false), m_pathEdit->sheetName());
    m_node->setStatus(Node::Stale, true);
    refresh();
    onProcessChanges();
}

// Stores the output type and, on a switch to a single file, also forgets the files column.
// Switching back to multiple files therefore starts without a column.
void OutputItemWidget::onOutputSingleOrMultiChanged()
{
    storeOption(m_outputToCombo, [&] {
        const int type = m_outputToCombo->currentIndex();
        m_node->setOutputType(type);
        if (type == OutputSingleFile) {
            {
                // The reset belongs to this edit. Unblocked, the combo would call
                // onMultiFileColumnComboChanged and store a second one; with it blocked, the
                // node's column has to be cleared explicitly below.
                SignalBlockerList blocker(m_filesColumnCombo);
                m_filesColumnCombo->setCurrentIndex(0);
            }
            m_node->setFilesColumn(ColumnRef());
        }
        updateOutputTypeOptions();
        // The title is read again because the node's settings have just changed; onPathChanged
        // does the same after a new location.
        m_headerLabel->setText(m_node->name());
    });
}

// Reverses the shift made in refillFilesColumn: entry 3 is column 2 of the input. Entry 0, or a
// node without input, stores an empty ColumnRef.
void OutputItemWidget::onMultiFileColumnComboChanged()
{
    storeOption(m_filesColumnCombo, [&] {
        const int index = m_filesColumnCombo->currentIndex();
        ColumnRef column;
        if (index > 0) {
            if (const Node *input = m_node->inputNode())
                column = input->dataset()->columnRef(ColumnIndex(index - 1));
        }
        m_node->setFilesColumn(column);
    });
}

void OutputItemWidget::onMultiFileConfirmCheckBoxToggled()
{
    storeOption(m_confirmFilesCheckBox, [&] { m_node->setConfirmFiles(m_confirmFilesCheckBox->isChecked()); }, false);
}

// Takes over a new path in a fixed order: check the extension, remember the folder, find the file
// type, then store the location. The node is not touched until the path has been accepted.
void OutputItemWidget::onPathChanged()
{
    if (!m_node)
        return;
    // The setting is read once, before the timer is stopped, and handed to processNewLocation at
    // the end, so the whole slot works with one answer.
    const bool autoRun = isAutoRunOn();
    if (autoRun)
        emit stopTimer();
    UndoGuard guard(changeText(m_pathEdit));
    const QString path = m_pathEdit->path(false);
    // Without a settings object no extension is blocked, and the type below becomes
    // FileTypeDelimited.
    if (settings() && settings()->isOutputExtensionBlocked(path)) {
        warningBox(this, tr("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1").arg(path));
        // The node still holds the old location at this point, so the field can be put back from
        // it.
        m_pathEdit->setPath(m_node->location(true));
        return;
    }
    // Placed after the extension check, so a refused path does not change the folder offered next
    // time.
    if (!path.isEmpty())
        rememberOutputFolder(path);
    const QString sheet = m_pathEdit->sheetName();
    QPointer<OutputItemWidget> self(this);
    // An emptied field keeps the type: there is no extension to ask about.
    if (!path.isEmpty()) {
        // The pane is passed along as the parent, and the call may take a while to answer; pane
        // and node are both tested again before they are used.
        const int type = settings() ? settings()->outputFileTypeForPath(this, path, FileTypeDelimited, true)
                                    : int(FileTypeDelimited);
        if (!self || !m_node)
            return;
        // selectFileType blocks the combo, so onFileTypeChanged does not run and the new type
        // stays part of this edit. That is why the type is also stored directly.
        selectFileType(type);
        m_node->setFileType(type);
    }
    m_node->setLocation(path, sheet);
    m_headerLabel->setText(m_node->name());
    // Comes after the type and the location are stored, because it reads the enabled states from
    // the node.
    updateFileTypeOptions();
    // With writing enabled, a new path may be one that another output also writes to, so the next
    // run has to check. In mode 0 there is nothing to check.
    if (m_node->writeMode() != 0)
        m_overwriteCheckPending = true;
    processNewLocation(autoRun);
}

// The type is stored before the options are updated; in the other order the rows would still
// follow the old type.
void OutputItemWidget::onFileTypeChanged()
{
    storeOption(m_typeCombo, [&] {
        m_node->setFileType(m_typeCombo->currentData().toInt());
        updateFileTypeOptions();
    });
}

// The delimiter and the custom character are stored together, since one signal reports a change of
// either.
void OutputItemWidget::onDelimiterChanged()
{
    storeOption(m_delimWidget, [&] {
        m_node->setDelimiter(m_delimWidget->delimiter());
        m_node->setCustomDelimiter(m_delimWidget->customChar());
    });
}

void OutputItemWidget::onQuoteDelimitedChanged()
{
    storeOption(m_quotingCombo, [&] { m_node->setQuoting(m_quotingCombo->currentData().toInt()); });
}

void OutputItemWidget::onFileCommentEdited()
{
    storeOption(m_fileCommentEdit, [&] { m_node->setFileComment(m_fileCommentEdit->text()); });
}

void OutputItemWidget::onLineEndingsChanged()
{
    storeOption(m_lineEndingsCombo, [&] { m_node->setLineEndings(m_lineEndingsCombo->currentData().toInt()); });
}

// Sets the mark's check box directly from the chosen name instead of calling
// updateFileTypeOptions, which would also update the option rows.
void OutputItemWidget::onEncodingChanged()
{
    storeOption(m_encodingCombo, [&] {
        m_node->setEncoding(m_encodingCombo->currentText());
        // The row stays until the next rebuild: the box only greys out.
        m_bomCheckBox->setEnabled(isUtfName(m_encodingCombo->currentText()));
    });
}

void OutputItemWidget::onBOMToggled()
{
    storeOption(m_bomCheckBox, [&] { m_node->setWriteBom(m_bomCheckBox->isChecked()); });
}

// Stores the formatting mode, and for mode 2 also asks for the format of each column. The guard
// lives until the slot ends, so the mode and the chosen formats fall under the same one.
void OutputItemWidget::onExcelOutputFormatChanged()
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(m_excelFormatsWidget));
    m_node->setExcelFormatting(m_excelFormatsWidget->mode());
    QPointer<OutputItemWidget> self(this);
    // The dialog's answer is not used: the mode itself has already changed, so the edit counts
    // even if the dialog is cancelled.
    if (m_excelFormatsWidget->mode() == 2) {
        editExcelColumnFormats();
        if (!self || !m_node)
            return;
    }
    optionChanged(true);
}

// Opens the dialog while the mode stays as it is. Only a changed list counts as an edit, so
// cancelling or accepting the same choices leaves the node's status alone.
void OutputItemWidget::onExcelOutputFormatSetManual()
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(m_excelFormatsWidget));
    QPointer<OutputItemWidget> self(this);
    if (editExcelColumnFormats() && self && m_node)
        optionChanged(true);
}

// Checking the box without a path opens the file chooser at once. If no file is chosen the box
// stays checked, and the setting is stored with an empty path.
void OutputItemWidget::onUseExcelTemplateToggled()
{
    if (!m_node)
        return;
    const bool use = m_useTemplateCheckBox->isChecked();
    m_templatePathEdit->setEnabled(m_node->isExcel() && use);
    QPointer<OutputItemWidget> self(this);
    if (use && m_templatePathEdit->path(true).isEmpty()) {
        m_templatePathEdit->onBrowseClicked();
        if (!self || !m_node)
            return;
    }
    UndoGuard guard(changeText(m_useTemplateCheckBox));
    m_node->setUseStyleTemplate(use);
    // The path is stored along with the check box, so the node holds both whether the path was
    // there before or has just been chosen.
    m_node->setExcelStyleTemplatePath(m_templatePathEdit->path(true));
    optionChanged(true);
}

void OutputItemWidget::onExcelTemplatePathChanged()
{
    storeOption(m_templatePathEdit, [&] { m_node->setExcelStyleTemplatePath(m_templatePathEdit->path(true)); });
}

// Works like onExcelOutputFormatChanged: the mode is stored first, mode 2 then asks for the type
// of each column, and the edit counts whatever the dialog returns.
void OutputItemWidget::onJsonOutputTypeChanged()
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(m_jsonTypesWidget));
    m_node->setJsonTypes(m_jsonTypesWidget->mode());
    QPointer<OutputItemWidget> self(this);
    if (m_jsonTypesWidget->mode() == 2) {
        editJsonColumnTypes();
        if (!self || !m_node)
            return;
    }
    optionChanged(true);
}

// The mode is unchanged here, so just a changed list of types makes the node stale.
void OutputItemWidget::onJsonOutputTypeSetManual()
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(m_jsonTypesWidget));
    QPointer<OutputItemWidget> self(this);
    if (editJsonColumnTypes() && self && m_node)
        optionChanged(true);
}

// Shared by the Excel formats and the JSON types, which differ in the dialog class and in the
// getter and setter passed as member pointers. Returns true only if the dialog was accepted with
// values that differ from the old ones. The caller must have tested m_node.
template <class Dialog>
bool OutputItemWidget::editColumnChoices(QList<int> (OutputNode::*current)() const,
                                         void (OutputNode::*store)(const QList<int> &))
{
    QList<int> values;
    QStringList names;
    const Node *input = m_node->inputNode();
    // Names and values are taken only from a processed input; otherwise the dialog opens with two
    // empty lists.
    if (input && input->isProcessed()) {
        values = (m_node->*current)();
        names = input->columnNames();
    }
    QPointer<OutputItemWidget> self(this);
    Dialog dialog(this, names, values);
    const int result = execDialog(&dialog);
    if (!self || !m_node || result != QDialog::Accepted)
        return false;
    const QList<int> chosen = dialog.values();
    // With old values {0, 2}, accepting {0, 2} returns false and stores nothing, while {0, 1} is
    // stored and returns true. Callers use this to avoid a needless run.
    if (chosen == values)
        return false;
    (m_node->*store)(chosen);
    return true;
}

bool OutputItemWidget::editExcelColumnFormats()
{
    return editColumnChoices<ExcelColumnFormatsDialog>(&OutputNode::excelColumnFormatList,
                                                       &OutputNode::setExcelColumnFormatList);
}

bool OutputItemWidget::editJsonColumnTypes()
{
    return editColumnChoices<JsonColumnTypesDialog>(&OutputNode::jsonColumnTypeList,
                                                    &OutputNode::setJsonColumnTypeList);
}

// The header widget is told the mode before the node is updated, so both agree by the time
// optionChanged refreshes the pane.
void OutputItemWidget::onWriteModeChanged()
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(m_writeModeWidget));
    const int mode = m_writeModeWidget->writeMode();
    m_writeHeaderWidget->setWriteMode(mode);
    m_node->setWriteMode(mode);
    optionChanged(true);
    // Set after optionChanged, which only asks for a run; the flag is picked up when
    // onProcessChanges next gets past startRun. Changing the mode to 0 does not set it.
    if (m_node && m_node->writeMode() != 0)
        m_overwriteCheckPending = true;
}

// Comes from the same widget as the write mode, so it uses the same change text. How existing
// content is treated matters for the overwrite warning too, hence the pending check.
void OutputItemWidget::onExcelOverwriteModeChanged()
{
    if (!m_node)
        return;
    UndoGuard guard(changeText(m_writeModeWidget));
    m_node->setExcelOverwriteMode(m_writeModeWidget->excelOverwriteMode());
    optionChanged(true);
    m_overwriteCheckPending = true;
}

// Opens the path as the node expands it, not the text in the field. The button is disabled for
// multiple files, where there is no single path to open.
void OutputItemWidget::onClickedEditOutputFile()
{
    if (m_node)
        openFile(m_node->expandedPath(false));
}

void OutputItemWidget::onClickedShowOutputFolder()
{
    if (m_node)
        openFolder(m_node->expandedPath(false));
}

void OutputItemWidget::onXmlAboveRootEdited()
{
    storeOption(m_xmlAboveRootEdit, [&] { m_node->setXmlAboveRoot(m_xmlAboveRootEdit->toPlainText()); });
}

void OutputItemWidget::onXmlRootEdited()
{
    storeOption(m_xmlRootEdit, [&] { m_node->setXmlRoot(m_xmlRootEdit->text()); });
}

void OutputItemWidget::onXmlBelowRootEdited()
{
    storeOption(m_xmlBelowRootEdit, [&] { m_node->setXmlBelowRoot(m_xmlBelowRootEdit->toPlainText()); });
}

void OutputItemWidget::onXmlRowEdited()
{
    storeOption(m_xmlRowEdit, [&] { m_node->setXmlRow(m_xmlRowEdit->text()); });
}

void OutputItemWidget::onHtmlEscapeToggled()
{
    storeOption(m_htmlEscapeCheckBox, [&] { m_node->setHtmlEscape(m_htmlEscapeCheckBox->isChecked()); });
}

void OutputItemWidget::onRemoveEmptyToggled()
{
    storeOption(m_removeEmptyCheckBox, [&] { m_node->setRemoveEmpty(m_removeEmptyCheckBox->isChecked()); });
}

// Both header settings come from one widget and are stored in one call. The change text is given
// here, so storeOption is not used.
void OutputItemWidget::onWriteHeaderChanged()
{
    if (!m_node)
        return;
    UndoGuard guard(tr("write header"));
    m_node->setWriteHeader(m_writeHeaderWidget->writeHeader(), m_writeHeaderWidget->headerOnlyIfEmpty());
    optionChanged(true);
}

// Runs when the delay of the alias edit ends or when the edit is flushed, which includes the flush
// in the destructor; m_node must still be set at that time.
void OutputItemWidget::onAliasEdited()
{
    storeOption(m_aliasEdit, [&] { m_node->setAlias(m_aliasEdit->text()); }, false);
}

// Runs each time the pane is shown. The timer is bound to this pane, so Qt drops the call if the
// pane is deleted before the event loop gets to it.
void OutputItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    // Once the pane has its size: the chooser lies low in the options, and is
    // scrolled to where the pane shows it.
    QTimer::singleShot(0, this, &OutputItemWidget::onShowAutoOutputTip);
}

void OutputItemWidget::onShowAutoOutputTip()
{
    // The call arrives a turn of the event loop later, when the pane may have been hidden again; a
    // tip needs a visible widget to point at.
    if (m_writeModeWidget->isVisible()) {
        const QString key = QStringLiteral("tip_auto_output");
        // The same key goes to both calls. The tip itself is made in the callback, so its position
        // is worked out when showOptionTip calls it and not before.
        showOptionTip(m_writeModeWidget, key, [&] {
            return showTipOnce(m_writeModeWidget, nullptr, key, tr("Automatic output"),
                               tr("If 'Write mode' is not 'Disabled' outputs are written automatically, every time "
                                  "the dataset changes."),
                               QString(), 20000, true, true, false);
        });
    }
}
