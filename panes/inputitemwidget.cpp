/*
 * Builds the option rows and tool buttons for one InputNode and writes the user's edits back to
 * it. The constructor gives each control its value from the node before connecting the control's
 * signal, so filling the pane does not count as an edit. Most slots hand storeOption a lambda that
 * sets the node; path, clipboard, alias and fixed-width edits open an UndoGuard themselves.
 * optionChanged marks the item stale and may restart the run timer, while a new path goes through
 * processNewLocation instead. Which rows are usable is worked out from the node, so a setter has
 * to run before updateOptionStates.
 */
#include "panes/inputitemwidget.h"

#include "core/codecnames.h"
#include "core/filetype.h"
#include "core/options.h"
#include "core/paths.h"
#include "core/ui/balloontip.h"
#include "core/ui/dialogservice.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "graph/undoguard.h"
#include "io/inputnode.h"
#include "panes/compactrow.h"
#include "panes/delimwidget.h"
#include "panes/fixedwidthautomanualwidget.h"
#include "panes/fixedwidthmanualdialog.h"
#include "panes/metainfowidget.h"
#include "panes/schemawidget.h"
#include "settings/settings.h"
#include "widgets/browsefilewidget.h"
#include "widgets/delayededitlineedit.h"
#include "widgets/headerlabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QSpinBox>
#include <QTextCodec>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The item whose data is value becomes current without a signal; the first item
// stays current when none has it.
void selectData(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    if (index >= 0) {
        // selectFileType comes here while the combo is already connected. Without the block,
        // onFileTypeChanged would run and store the type as an edit of its own in the middle of a
        // path change.
        SignalBlockerList blocker(combo);
        combo->setCurrentIndex(index);
    }
}

// The program's record of the folder last read from; the application offers it.
void rememberDataFolder(const QString &path)
{
    // The method is found by name, so this code needs no knowledge of the application's class. The
    // signature text has to match the declared one: after a rename the lookup fails and the folder
    // is silently no longer recorded.
    QObject *application = QCoreApplication::instance();
    if (application && application->metaObject()->indexOfMethod("setLastDataDir(QString)") >= 0)
        QMetaObject::invokeMethod(application, "setLastDataDir", Qt::DirectConnection, Q_ARG(QString, path));
}
} // namespace

// Whether the node is a file is asked once, here, and decides which controls exist. For a
// clipboard item the path, watch, alias, edit and folder members stay null; for a file item the
// import button does. Code that uses these members elsewhere has to check them first.
InputItemWidget::InputItemWidget(QWidget *parent, InputNode *node) : ItemWidget(parent, node), m_node(node)
{
    const bool isFile = node->isFile();
    if (isFile) {
        m_pathEdit = new BrowseFileWidget(this, node->location(true), 0, false);
        addOptionRow(tr("File:"), m_pathEdit);
        connect(m_pathEdit, &BrowseFileWidget::pathChanged, this, &InputItemWidget::onPathChanged);
    }

    m_typeCombo = newOptionCombo(this, tr("Choose file type."));
    for (int type : inputFileTypes(!isFile))
        m_typeCombo->addItem(fileTypeName(type), type);
    selectData(m_typeCombo, node->fileType());
    addOptionRow(tr("Type:"), m_typeCombo);
    connect(m_typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onFileTypeChanged);

    m_delimWidget = new DelimWidget(this, node->delimiter(), node->customDelimiter(), true);
    addOptionRow(tr("Delimiter:"), m_delimWidget);
    connect(m_delimWidget, &DelimWidget::delimChanged, this, &InputItemWidget::onDelimiterChanged);

    // The slot is connected by hand because it takes no argument, while addCheckRow accepts only
    // slots that take a bool.
    m_repeatedDelimCheckBox =
        addCheckRow(tr("ignore repeated delimiters"), node->ignoreRepeatedDelimiters(),
                    tr("Treat multiple consecutive delimiters as a single delimiter.\nYou will usually want to leave "
                       "this unchecked."),
                    nullptr);
    connect(m_repeatedDelimCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreRepeatedDelim);

    m_quotingCombo = newOptionCombo(
        this, tr("Set to '%1' if values can contain delimiters and Carriage Returns enclosed within quotes (\").\nSet to "
                 "'%2' if quoting is not used.\nSet to '%3' to make an intelligent guess based on the delimiter.\n"
                 "Typically Comma separated values are quoted and Tab separated values are unquoted.")
                  .arg(inputQuotingName(1), inputQuotingName(2), inputQuotingName(0)));
    // The number kept in the node is the item's data. Going by the tool tip, 0 guesses from the
    // delimiter, 1 means quoted values and 2 means no quoting.
    for (int quoting = 0; quoting <= 2; ++quoting)
        m_quotingCombo->addItem(inputQuotingName(quoting), quoting);
    selectData(m_quotingCombo, node->quoting());
    addOptionRow(tr("Quoting:"), m_quotingCombo);
    connect(m_quotingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onQuotingChanged);

    m_fixedWidthWidget = new FixedWidthAutoManualWidget(this, node->fixedWidthMode());
    addOptionRow(tr("Columns:"), m_fixedWidthWidget);
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::comboChanged, this,
            &InputItemWidget::onFixedWidthAutoManualChanged);
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::manualEditClicked, this,
            &InputItemWidget::onFixedWidthSetManualCols);

    QString encodingTip = tr("Choose the file encoding.\n'Automatic' makes an intelligent guess.");
    if (const QTextCodec *locale = QTextCodec::codecForLocale())
        encodingTip += tr("\nThe encoding for your operating system locale is '%1'.")
                           .arg(QString::fromLatin1(locale->name()));
    m_encodingCombo = newOptionCombo(this, encodingTip);
    m_encodingCombo->addItem(tr("Automatic"));
    m_encodingCombo->addItems(availableCodecNames());
    // The encoding is matched by its exact name, including case. A name that is not in the list
    // shows as item 0, Automatic, but the node keeps its own value because the signal is not
    // connected yet.
    const int encoding = m_encodingCombo->findText(node->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_encodingCombo->setCurrentIndex(encoding >= 0 ? encoding : 0);
    addOptionRow(tr("Encoding:"), m_encodingCombo);
    connect(m_encodingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onEncodingChanged);

    m_ignoreRowsSpinBox = new QSpinBox(this);
    // The upper limit is the largest 32-bit int, so the box does not cut down a large stored
    // count.
    m_ignoreRowsSpinBox->setRange(0, 2147483647);
    m_ignoreRowsSpinBox->setPrefix(tr("First "));
    m_ignoreRowsSpinBox->setSuffix(tr(" row(s)"));
    m_ignoreRowsSpinBox->setValue(node->ignoredRows());
    m_ignoreRowsSpinBox->setToolTip(tr("Number of rows to ignore before input starts (including empty rows)."));
    installWheelFilter(m_ignoreRowsSpinBox);
    addOptionRow(tr("Ignore:"), m_ignoreRowsSpinBox);
    connect(m_ignoreRowsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &InputItemWidget::onIgnoreRowsChanged);

    m_headerCheckBox = addCheckRow(tr("has header"), node->hasHeader(),
                                   tr("Select if the first row of the dataset is a header."),
                                   &InputItemWidget::onToggledHasHeader);

    m_schemaWidget = new SchemaWidget(this, node);
    addOptionRow(tr("Use schema:"), m_schemaWidget);
    connect(m_schemaWidget, &SchemaWidget::changed, this, &InputItemWidget::onSchemaChanged);

    m_longWideCombo = newOptionCombo(this, tr("Choose whether to input JSON/XML arrays/repeat values as long (extra "
                                              "rows) or wide (extra columns)."));
    m_longWideCombo->addItem(jsonArraysModeName(JsonArraysLong), int(JsonArraysLong));
    m_longWideCombo->addItem(jsonArraysModeName(JsonArraysWide), int(JsonArraysWide));
    // Only a stored value of 1 selects the first item; anything else shows as the second, the wide
    // format.
    m_longWideCombo->setCurrentIndex(node->jsonArraysAsRows() == 1 ? 0 : 1);
    addOptionRow(tr("Format:"), m_longWideCombo);
    connect(m_longWideCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onLongWideChanged);

    m_trimCheckBox = addCheckRow(tr("trim whitespace"), node->trimWhitespace(),
                                 tr("Trim whitespace (e.g. Spaces, Tabs and Carriage Returns) at the start and end of "
                                    "each cell (including headers)."),
                                 &InputItemWidget::onToggledTrimWhitespace);
    m_simplifyCheckBox = addCheckRow(tr("simplify whitespace"), node->simplifyWhitespace(),
                                     tr("Within each cell convert Tabs and Line Feeds into Spaces and remove Carriage "
                                        "Returns (including headers)."),
                                     &InputItemWidget::onToggledSimplifyWhitespace);
    m_emptyRowsCheckBox = addCheckRow(tr("ignore empty rows"), node->ignoreEmptyRows(),
                                      tr("Ignore empty rows (rows where all cells are empty)."),
                                      &InputItemWidget::onToggledIgnoreEmptyRows);
    m_emptyColsCheckBox = addCheckRow(tr("ignore empty columns"), node->ignoreEmptyColumns(),
                                      tr("Ignore empty columns (columns where all non-header cells are empty)."),
                                      &InputItemWidget::onToggledIgnoreEmptyCols);
    m_hiddenRowsCheckBox = addCheckRow(tr("ignore hidden rows"), node->ignoreHiddenExcelRows(),
                                       tr("Ignore rows that are hidden in Excel."),
                                       &InputItemWidget::onToggledIgnoreHiddenExcelRows);
    m_hiddenColsCheckBox = addCheckRow(tr("ignore hidden columns"), node->ignoreHiddenExcelColumns(),
                                       tr("Ignore columns that are hidden in Excel."),
                                       &InputItemWidget::onToggledIgnoreHiddenExcelCols);
    // The tool tip is left empty here because its text depends on automatic running;
    // updateToolTips fills it in at the end of the constructor and can be called again later.
    if (isFile)
        m_watchCheckBox =
            addCheckRow(tr("watch file"), node->isWatching(), QString(), &InputItemWidget::onToggledWatch);

    m_metaInfoWidget = new MetaInfoWidget(this, node->metaInfoPosition(), node->metaText(), isFile);
    addOptionRow(tr("Meta info:"), m_metaInfoWidget);
    connect(m_metaInfoWidget, &MetaInfoWidget::changed, this, &InputItemWidget::onMetaInfoChanged);

    if (isFile) {
        m_aliasEdit = new DelayedEditLineEdit(this);
        m_aliasEdit->setText(node->alias());
        m_aliasEdit->setToolTip(tr("Alias for command line arguments and batch processing. See 'batch processing' in "
                                   "help for more details."));
        addOptionRow(tr("Alias:"), m_aliasEdit);
        connect(m_aliasEdit, &DelayedEditLineEdit::delayedEditTextChanged, this, &InputItemWidget::onAliasEdited);
    }

    buildTabs();
    auto *toolRow = new QHBoxLayout;
    addRunButton(toolRow);
    if (!isFile) {
        m_importClipboardButton =
            addToolButton(toolRow, "m_importClipboardButton", QStringLiteral("clipboard-arrow-right-circle@2x.png"),
                          tr("Import from the clipboard.\nDoes not run items downstream."));
        connect(m_importClipboardButton, &QToolButton::clicked, this, &InputItemWidget::onClickedImportFromClipboard);
    }
    addClipboardButton(toolRow);
    if (isFile) {
        m_editButton = addToolButton(toolRow, "m_editInputButton", QStringLiteral("edit@2x.png"),
                                     tr("Open the input file in a local editor.\nChanges made to the file in the "
                                        "editor will cause the input to be updated if 'watch file' is selected."));
        connect(m_editButton, &QToolButton::clicked, this, &InputItemWidget::onClickedEditInput);
        m_folderButton = addToolButton(toolRow, "m_showFolderButton", QStringLiteral("folder@2x.png"),
                                       tr("Open the folder containing the input file."));
        connect(m_folderButton, &QToolButton::clicked, this, &InputItemWidget::onClickedShowOutputFolder);
    }
    addWhitespaceButton(toolRow);
    addColumnValuesButton(toolRow);
    addRowValuesButton(toolRow);
    addDataFilter(toolRow);
    toolRow->addStretch();
    addScrollButtons(toolRow);
    dataPageLayout()->addLayout(toolRow);
    createDataView(node);
    // These calls come last because updateOptionStates uses the option controls without checking
    // them for null, so every one of them must have been created by now.
    updateToolTips();
    updateOptionStates();
    updateStyle();
}

InputItemWidget::~InputItemWidget()
{
    // A pending alias edit is kept while the slots can still run.
    if (m_aliasEdit)
        m_aliasEdit->flush();
    // Cleared only after the flush: onAliasEdited returns without storing anything once there is
    // no node.
    m_node = nullptr;
}

// Adds a check box in a row with a blank label, since the box carries its own text. The state is
// set before the connection is made, so the initial value does not reach the slot. With a null
// slot the caller has to connect the box itself.
QCheckBox *InputItemWidget::addCheckRow(const QString &text, bool checked, const QString &toolTip,
                                        void (InputItemWidget::*slot)(bool))
{
    auto *box = new QCheckBox(text, this);
    box->setChecked(checked);
    box->setToolTip(toolTip);
    addOptionRow(QStringLiteral(" "), box);
    if (slot)
        connect(box, &QCheckBox::toggled, this, slot);
    return box;
}

// The alias field reports typing with a delay, so text may not have reached the node yet. Anything
// that needs the node to be up to date has to call this first.
void InputItemWidget::flushPendingEdits()
{
    ItemWidget::flushPendingEdits();
    if (m_aliasEdit)
        m_aliasEdit->flush();
}

// Enables each option according to what the node says about its file type, not what the combo
// shows. For a delimited file the delimiter, repeated-delimiter and quoting controls are on and
// the column widths off; for a fixed-width file it is the other way round. The rows are updated
// after all the states have been set.
void InputItemWidget::updateOptionStates()
{
    if (!m_node)
        return;
    const int type = m_node->fileType();
    m_headerCheckBox->setEnabled(m_node->supportsHeader());
    m_fixedWidthWidget->setEnabled(type == FileTypeFixedWidth);
    const bool delimited = type == FileTypeDelimited;
    m_delimWidget->setEnabled(delimited);
    m_repeatedDelimCheckBox->setEnabled(delimited);
    m_quotingCombo->setEnabled(delimited);
    m_encodingCombo->setEnabled(m_node->usesEncoding());
    m_ignoreRowsSpinBox->setEnabled(m_node->hasHeaderOption());
    m_longWideCombo->setEnabled(m_node->isJsonOrXml());
    m_hiddenRowsCheckBox->setEnabled(m_node->isExcel());
    m_hiddenColsCheckBox->setEnabled(m_node->isExcel());
    updateOptionRows(true);
}

// Moves only the combo, without a signal. The caller has to give the node the same type.
void InputItemWidget::selectFileType(int type)
{
    selectData(m_typeCombo, type);
}

void InputItemWidget::refresh()
{
    ItemWidget::refresh();
    if (m_node && m_headerCheckBox) {
        // The value comes from the node, so it must not travel back through onToggledHasHeader,
        // which would store it with setHeaderMode as if the user had chosen it.
        SignalBlockerList blocker(m_headerCheckBox);
        m_headerCheckBox->setChecked(m_node->hasHeader());
    }
}

// The texts follow the automatic running setting, so this has to run again when that setting
// changes. For a clipboard item it also decides who imports: with automatic running on, the run
// button does so and the separate import button is hidden; with it off, the run button only
// processes the text imported earlier.
void InputItemWidget::updateToolTips()
{
    if (!m_node)
        return;
    const bool autoRun = isAutoRunOn();
    if (m_runButton) {
        QString tip;
        if (m_node->isClipboard())
            tip = autoRun ? tr("Import from clipboard.")
                          : tr("Process data previously imported from the clipboard.")
                                + tr("\nDoes not run items downstream.")
                                + tr("\nPress the 'Import from clipboard' button to re-import from the clipboard.");
        else
            tip = autoRun ? tr("Read from file.") : tr("Read from file.") + tr("\nDoes not run items downstream.");
        m_runButton->setToolTip(tip);
    }
    if (m_watchCheckBox)
        m_watchCheckBox->setToolTip(
            autoRun ? tr("Check to automatically re-input the file every time it changes.")
                    : tr("Check to automatically set the input to status 'needs update' every time the file changes."));
    if (m_importClipboardButton)
        m_importClipboardButton->setVisible(!autoRun);
}

void InputItemWidget::updateButtons()
{
    enableDataButtons({m_clipboardButton, m_whitespaceButton, m_filterButton});
}

void InputItemWidget::optionChanged(bool startTimer)
{
    // Handled to the end before the event loop turns again, as in the transform
    // pane: a click on another item waiting in the queue must not replace this pane
    // before the edit is marked and its run is waiting.
    if (!m_node)
        return;
    // Stale before the timer starts: with no processing delay the run may come at
    // the next turn of the event loop, and must find the edit.
    markStale();
    // With startTimer false or automatic running off, the item just stays stale until something
    // else runs it. The document still counts as changed in both cases.
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    emit changeNeedsSave();
}

void InputItemWidget::onProcessChanges()
{
    startRun();
}

// An explicit request to run. The waiting timer is stopped first so that a delayed run does not
// follow this one. The location is taken from the path field again, and the item is marked stale
// even if no option changed, so that pressing the button asks for a fresh read.
void InputItemWidget::onProcessSelected()
{
    if (!m_node)
        return;
    if (isAutoRunOn())
        emit stopTimer();
    if (m_pathEdit)
        m_node->setLocation(m_pathEdit->path(false), m_pathEdit->sheetName());
    m_node->setStatus(Node::Stale, true);
    onProcessChanges();
}

// The counterpart of updateToolTips: a clipboard item under automatic running imports anew, and
// its run then comes from the timer that optionChanged restarts. In every other case the source
// already set is processed directly.
void InputItemWidget::onClickedRunButton()
{
    if (m_node && m_node->isClipboard() && isAutoRunOn())
        onClickedImportFromClipboard();
    else
        onProcessSelected();
}

void InputItemWidget::onClickedImportFromClipboard()
{
    if (!m_node)
        return;
    const QString text = mimeDataText(QApplication::clipboard()->mimeData());
    // Without text on the clipboard the earlier import stays in place. The return comes before the
    // guard, so no undo step is opened for nothing.
    if (text.isEmpty())
        return;
    UndoGuard guard(tr("import from clipboard"));
    m_node->setClipboardText(text);
    optionChanged(true);
}

// Stores a new file or sheet together with the type that goes with it, all under one undo guard.
// The timer is stopped first, so a run waiting for an earlier edit does not start in the middle of
// the change.
void InputItemWidget::onPathChanged()
{
    if (!m_node || !m_pathEdit)
        return;
    const bool autoRun = isAutoRunOn();
    if (autoRun)
        emit stopTimer();
    UndoGuard guard(changeText(m_pathEdit));
    const QString path = m_pathEdit->path(false);
    const QString sheet = m_pathEdit->sheetName();
    // Only an existing file changes the type and the remembered folder. An empty path, a folder or
    // a missing file is still stored as the location below, with the type left as it was.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        rememberDataFolder(path);
        // The field has asked about an unknown extension already. Looked up, not
        // asked again: after a cancelled question the file is read as delimited text
        // without that being stored for its extension.
        const int known = settings() ? settings()->inputFileExtensions().value(fileExtension(path), FileTypeNone)
                                     : int(FileTypeNone);
        // An extension absent from the settings gives FileTypeNone from the lookup and so becomes
        // FileTypeDelimited here. The same happens when there are no settings at all.
        const int type = known == FileTypeNone ? int(FileTypeDelimited) : known;
        // The combo moves silently and the node is set directly, which keeps the type inside this
        // undo step and avoids a second pass through onFileTypeChanged.
        selectFileType(type);
        m_node->setFileType(type);
    }
    m_node->setLocation(path, sheet);
    if (m_watchCheckBox)
        m_node->setWatching(m_watchCheckBox->isChecked());
    m_headerLabel->setText(m_node->name());
    // The type may just have changed, and with it the set of options that apply.
    updateOptionStates();
    // Takes the place of optionChanged here: a new location does not wait for the timer. The
    // automatic running state passed on is the one read at the top, before the node was changed.
    processNewLocation(autoRun);
}

void InputItemWidget::onFileTypeChanged()
{
    storeOption(m_typeCombo, [&] {
        m_node->setFileType(m_typeCombo->currentData().toInt());
        // Has to follow setFileType, since the states are read back from the node.
        updateOptionStates();
    });
}

void InputItemWidget::onDelimiterChanged()
{
    // The chosen delimiter and the custom character are stored together, so one undo brings back
    // both.
    storeOption(m_delimWidget, [&] {
        m_node->setDelimiter(m_delimWidget->delimiter());
        m_node->setCustomDelimiter(m_delimWidget->customChar());
    });
}

void InputItemWidget::onToggledIgnoreRepeatedDelim()
{
    storeOption(
        m_repeatedDelimCheckBox, [&] { m_node->setIgnoreRepeatedDelimiters(m_repeatedDelimCheckBox->isChecked()); });
}

void InputItemWidget::onQuotingChanged()
{
    storeOption(m_quotingCombo, [&] { m_node->setQuoting(m_quotingCombo->currentData().toInt()); });
}

// The mode is stored before the dialog opens. Cancelling the dialog therefore leaves the item in
// manual mode with the widths it had, and the change of mode alone still makes it stale.
void InputItemWidget::onFixedWidthAutoManualChanged()
{
    if (!m_node)
        return;
    UndoGuard guard(tr("fixed widths"));
    m_node->setFixedWidthMode(m_fixedWidthWidget->mode());
    // The dialog runs its own event loop, in which this pane can be destroyed. The guarded pointer
    // turns null in that case, and no member may be touched afterwards.
    QPointer<InputItemWidget> self(this);
    if (!m_fixedWidthWidget->isAutomatic()) {
        editFixedWidths();
        if (!self || !m_node)
            return;
    }
    optionChanged(true);
}

void InputItemWidget::onFixedWidthSetManualCols()
{
    if (!m_node)
        return;
    UndoGuard guard(tr("manual fixed widths"));
    QPointer<InputItemWidget> self(this);
    // Here the mode stays the same, so the item becomes stale only if new widths were stored. The
    // order of the test matters: self must be checked after the dialog has closed and before
    // m_node is read.
    if (editFixedWidths() && self && m_node)
        optionChanged(true);
}

// Lets the user edit the widths and returns true only if different ones were stored. From widths
// 10 and 5, accepting 10 and 5 gives false and leaves the node alone, while splitting the first
// into 4 and 6 stores 4, 6, 5 and gives true. Callers must have checked m_node, which is used at
// once.
bool InputItemWidget::editFixedWidths()
{
    QPointer<InputItemWidget> self(this);
    const QList<int> current = m_node->fixedWidths();
    FixedWidthManualDialog dialog(this, current, m_node->fixedWidthPreviewLines());
    const int result = execDialog(&dialog);
    // self is tested first, because reading m_node is only valid while the pane still exists.
    if (!self || !m_node || result != QDialog::Accepted)
        return false;
    const QList<int> widths = dialog.widths();
    if (widths == current)
        return false;
    UndoGuard guard(tr("manual fixed widths"));
    m_node->setFixedWidths(widths);
    return true;
}

void InputItemWidget::onEncodingChanged()
{
    // Stored as the item's text, the same form the constructor searches for when it fills the
    // combo.
    storeOption(m_encodingCombo, [&] { m_node->setEncoding(m_encodingCombo->currentText()); });
}

void InputItemWidget::onClickedEditInput()
{
    if (m_node)
        openFile(m_node->location(false));
}

void InputItemWidget::onClickedShowOutputFolder()
{
    if (m_node)
        openFolder(m_node->location(false));
}

void InputItemWidget::onToggledHasHeader(bool hasHeader)
{
    storeOption(m_headerCheckBox, [&] { m_node->setHeaderMode(hasHeader); });
}

void InputItemWidget::onToggledTrimWhitespace(bool trim)
{
    storeOption(m_trimCheckBox, [&] { m_node->setTrimWhitespace(trim); });
}

void InputItemWidget::onToggledSimplifyWhitespace(bool simplify)
{
    storeOption(m_simplifyCheckBox, [&] { m_node->setSimplifyWhitespace(simplify); });
}

void InputItemWidget::onToggledIgnoreEmptyRows(bool ignore)
{
    storeOption(m_emptyRowsCheckBox, [&] { m_node->setIgnoreEmptyRows(ignore); });
}

void InputItemWidget::onToggledIgnoreEmptyCols(bool ignore)
{
    storeOption(m_emptyColsCheckBox, [&] { m_node->setIgnoreEmptyColumns(ignore); });
}

void InputItemWidget::onToggledIgnoreHiddenExcelCols(bool ignore)
{
    storeOption(m_hiddenColsCheckBox, [&] { m_node->setIgnoreHiddenExcelColumns(ignore); });
}

void InputItemWidget::onToggledIgnoreHiddenExcelRows(bool ignore)
{
    storeOption(m_hiddenRowsCheckBox, [&] { m_node->setIgnoreHiddenExcelRows(ignore); });
}

void InputItemWidget::onLongWideChanged()
{
    storeOption(m_longWideCombo, [&] {
        m_node->setJsonArraysAsRows(m_longWideCombo->currentData().toInt());
        // Someone who has switched the format already knows the option, so the tip is marked as
        // shown. The key must be the same string as in onShowWideLongTip.
        markTipShown(QStringLiteral("tip_long_or_wide"));
    });
}

void InputItemWidget::onToggledWatch(bool watch)
{
    // This slot alone passes the final false. Watching decides what happens when the file changes
    // later, not what reading it now would give.
    storeOption(m_watchCheckBox, [&] { m_node->setWatching(watch); }, false);
}

void InputItemWidget::onIgnoreRowsChanged(int value)
{
    storeOption(m_ignoreRowsSpinBox, [&] { m_node->setIgnoredRows(value); });
}

void InputItemWidget::onMetaInfoChanged()
{
    // Position and text are written by one call, whichever of the two was edited.
    storeOption(m_metaInfoWidget, [&] { m_node->setMetaInfo(m_metaInfoWidget->position(), m_metaInfoWidget->text()); });
}

void InputItemWidget::onSchemaChanged()
{
    storeOption(m_schemaWidget, [&] { m_node->setSchema(m_schemaWidget->schema()); });
}

// Leaves out optionChanged on purpose of effect: a new alias does not make the item stale or start
// a run, it only marks the document as needing to be saved.
void InputItemWidget::onAliasEdited()
{
    if (!m_node || !m_aliasEdit)
        return;
    UndoGuard guard(changeText(m_aliasEdit));
    m_node->setAlias(m_aliasEdit->text());
    emit changeNeedsSave();
}

void InputItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    // The tip waits for the next turn of the event loop, when the show event has been dealt with.
    // As the timer is bound to this pane, nothing is called if the pane is gone by then.
    QTimer::singleShot(0, this, &InputItemWidget::onShowWideLongTip);
}

void InputItemWidget::onShowWideLongTip()
{
    // The combo is enabled only for JSON and XML input, so other file types never get this tip.
    if (!m_longWideCombo || !m_longWideCombo->isEnabled())
        return;
    // Names the format not in use: with item 0, long, selected the tip suggests item 1, wide, and
    // the other way round.
    const QString other = m_longWideCombo->itemText(m_longWideCombo->currentIndex() != 0 ? 0 : 1);
    const QString key = QStringLiteral("tip_long_or_wide");
    showOptionTip(m_longWideCombo, key, [&] {
        return showTipOnce(m_longWideCombo, nullptr, key, tr("Long or wide"),
                           tr("Try flattening the data as '%1'.").arg(other), QString(), 20000, true, true, false);
    });
}
