#include "app/batchprocessdialog.h"
#include "ui_batchprocessdialog.h"

#include "app/application.h"
#include "app/batchlocationstable.h"
#include "core/options.h"
#include "core/ui/dialogservice.h"
#include "core/ui/filedialogs.h"
#include "core/ui/helptopic.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "document/batchrun.h"
#include "document/batchsettings.h"
#include "graph/graphscene.h"
#include "io/pathvariables.h"
#include "settings/settings.h"
#include "widgets/browsefilewidget.h"
#include "widgets/formscrollarea.h"
#include "widgets/screenfit.h"
#include "widgets/tablewidget.h"
#include "widgets/taborder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
const QString geometryKey = QStringLiteral("batch_window_geometry");
// The width the location columns asked for to show whole as the dialog was left.
const QString columnsWidthKey = QStringLiteral("batch_window_columns_width");
const QString progressTitle = QStringLiteral("Progress");
// The characters of the log file's path shown at least: where the screen has the
// room, and where it has not.
constexpr int LogFileCharacters = 25;
constexpr int LeastLogFileCharacters = 8;

QTableWidgetItem *headerItem(const QString &text, const QColor &background, const QColor &foreground)
{
    auto *item = new QTableWidgetItem(text);
    if (background.isValid())
        item->setBackground(background);
    if (foreground.isValid())
        item->setForeground(foreground);
    return item;
}
} // namespace

BatchProcessDialog::BatchProcessDialog(QWidget *parent, const DiagramSource &diagram, BatchSettings *settings,
                                       const QString &documentPath)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::BatchProcessDialog>())
    , m_tableWidget(new BatchLocationsTable(this))
    , m_diagram(diagram)
    , m_settings(settings)
{
    const GraphScene &scene = *m_diagram();
    m_columns = batchColumns(scene);
    m_ui->setupUi(this);
    setWindowIcon(themedIcon(QStringLiteral("pages-stack@1x.png")));
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    m_tableWidget->setSizePolicy(policy);
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setToolTip(QStringLiteral("<html><head/><body><p>List the input and output files to process. "
                                             "</p><p>See 'help' for details.</p></body></html>"));
    m_tableWidget->setRowCount(0);
    scrollTheLocations();

    followResults();
    for (const QString &note : qAsConst(m_columns.notes))
        logMessage(note, false);

    const Settings *store = ::settings();
    m_ui->m_soundCheckBox->setChecked(store && store->batchCompletionSound());
    m_ui->m_clearAppendCheckBox->setChecked(store && store->batchClearBeforeAppend());
    m_ui->m_clearAppendCheckBox->setVisible(m_columns.hasAppendOutput());
    setHelpText();

    m_columnAliases = m_columns.columnAliases();
    // The Progress column is the table's last from the start, shown only while a
    // batch runs: the number of columns never changes under an accessibility client,
    // which would ask for cells by the count it read before, some of them gone.
    const int progressColumn = m_columnAliases.size();
    m_tableWidget->setColumnCount(progressColumn + 1);
    m_tableWidget->setHorizontalHeaderItem(progressColumn, new QTableWidgetItem(progressTitle));
    m_tableWidget->setColumnHidden(progressColumn, true);
    setHeaders(scene);
    for (const BatchRow &row : m_columns.rowsFrom(*m_settings))
        appendRow(row);
    m_tableWidget->horizontalHeader()->setSectionResizeMode(
        m_columnAliases.size() > 4 ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
    // Room for a few rows however tall the help above grows.
    m_tableWidget->setMinimumHeight(m_tableWidget->horizontalHeader()->sizeHint().height()
                                    + 4 * m_tableWidget->verticalHeader()->defaultSectionSize());
    m_ui->m_logLineEdit->setMinimumWidth(m_ui->m_logLineEdit->fontMetrics().averageCharWidth() * LogFileCharacters);
    // The log file's path takes the room the row has to spare.
    m_ui->logLayout->setStretchFactor(m_ui->logFileLayout, 1);

    QString logFile = m_settings->logFile();
    if (logFile.isEmpty())
        logFile = defaultLogFile(scene, documentPath);
    m_ui->m_logCheckBox->setChecked(m_settings->isLoggingEnabled());
    m_ui->m_logLineEdit->setText(logFile);
    m_ui->m_logLineEdit->setToolTip(QStringLiteral("The name and location of the log file to write to.")
                                    + QStringLiteral("\nYou can use variables: %1, %2 and %3.")
                                          .arg(dateTimePathVariable(), datePathVariable(), timePathVariable()));
    m_ui->m_logModeComboBox->setCurrentIndex(m_settings->appendToLog() ? 1 : 0);
    onEnableLogging();
    onUpdateButtons();

    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &BatchProcessDialog::onUpdateButtons);
    connect(m_ui->m_addButton, &QPushButton::clicked, this, &BatchProcessDialog::onAddRow);
    connect(m_ui->m_removeButton, &QPushButton::clicked, this, &BatchProcessDialog::onRemoveRows);
    connect(m_ui->m_clearButton, &QPushButton::clicked, this, &BatchProcessDialog::onClear);
    connect(m_ui->m_processButton, &QPushButton::clicked, this, &BatchProcessDialog::onProcess);
    connect(m_ui->m_stopButton, &QPushButton::clicked, this, &BatchProcessDialog::onStop);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &BatchProcessDialog::onHelpRequested);
    connect(m_ui->m_logCheckBox, &QCheckBox::toggled, this, &BatchProcessDialog::onEnableLogging);
    connect(m_ui->m_logLineEdit, &QLineEdit::textEdited, this, &BatchProcessDialog::onEditLogFile);
    connect(m_ui->m_logBrowseButton, &QToolButton::clicked, this, &BatchProcessDialog::onBrowseLogFile);
    connect(m_ui->m_logModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BatchProcessDialog::onModeChangeLogFile);
    // The table and its rows were made after the controls below them, and the row
    // buttons and the table went into their area after them too. The first control
    // goes after the one that leads the chain (where the dialog's focus starts);
    // ordered by the layout, the rest then follow it, the old lead among them.
    const QList<QWidget *> tabStops = layoutTabOrder(this);
    QWidget *lead = nextInFocusChain();
    while (lead != this && !(lead->focusPolicy() & Qt::TabFocus))
        lead = lead->nextInFocusChain();
    if (!tabStops.isEmpty() && lead != this && tabStops.contains(lead))
        QWidget::setTabOrder(lead, tabStops.constFirst());
    orderTabsByLayout(this);
    restoreWidgetGeometry(this, geometryKey, false);
    // Also over a size kept from another diagram or appearance.
    widenToFitColumns();
    setWindowModified(false);
}

void BatchProcessDialog::scrollTheLocations()
{
    // The help, the row buttons and the table scroll in their own area where the
    // screen is short of room (200% on a small one): Process and Stop, the results
    // and the buttons below them stay in view, rather than the whole form
    // scrolling with them.
    auto *area = new FormScrollArea(this);
    area->setObjectName(QStringLiteral("m_locationsScrollArea"));
    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    m_ui->verticalLayout->removeWidget(m_ui->m_helpLabel);
    m_ui->verticalLayout->removeItem(m_ui->rowButtonsLayout);
    formLayout->addWidget(m_ui->m_helpLabel);
    formLayout->addLayout(m_ui->rowButtonsLayout);
    formLayout->addWidget(m_tableWidget, 1);
    area->setWidget(form);
    // The dark style sheet frames every scroll area: the form keeps its look.
    if (effectiveUiTheme() != AppearanceLight)
        area->setStyleSheet(QStringLiteral("FormScrollArea { border: none; padding: 0px; }"));
    m_ui->verticalLayout->insertWidget(0, area, 1);
    m_locationsArea = area;
}

void BatchProcessDialog::setVisible(bool visible)
{
    // Before the dialog shows, and is fitted to its screen as it does; measured as
    // the style draws them (the dark style sheet pads the parts as they are polished).
    if (visible && !isVisible()) {
        ensurePolished();
        fitPartsToScreen();
        if (!testAttribute(Qt::WA_Moved))
            placeFirstTime();
    }
    QDialog::setVisible(visible);
}

bool BatchProcessDialog::event(QEvent *event)
{
    // On another screen, the room is that screen's.
    if (event->type() == screenRoomChangedEvent())
        fitPartsToScreen();
    return QDialog::event(event);
}

void BatchProcessDialog::placeFirstTime()
{
    // With no place kept from before, the dialog takes the room its parts ask for,
    // as far as its screen gives it, and opens over its parent. Placed now rather
    // than as it shows: until then it lies at the desktop's top left, on whichever
    // screen is there, and would be fitted to that screen as it shows (a smaller
    // screen beside the parent's hides Process below the dialog's edge).
    const QSize most = largestWindowSize(this).boundedTo(maximumSize());
    if (most.isEmpty())
        return;
    layout()->activate();
    resize(size().expandedTo(sizeHint()).boundedTo(most).expandedTo(minimumSizeHint()));
    if (parentWidget())
        adjustPosition(parentWidget());
}

void BatchProcessDialog::fitPartsToScreen()
{
    const QSize most = largestWindowSize(this).boundedTo(maximumSize());
    if (most.isEmpty())
        return;
    const QMargins margins = layout()->contentsMargins();
    const int across = most.width() - margins.left() - margins.right();
    // The log file's path gives way on a narrow screen, down to a few characters,
    // so that its row, with the dialog's buttons, fits across.
    QLineEdit *logFile = m_ui->m_logLineEdit;
    const int characters = logFile->fontMetrics().averageCharWidth();
    logFile->setMinimumWidth(LogFileCharacters * characters);
    const int besideLogFile = m_ui->logLayout->minimumSize().width() - logFile->minimumWidth();
    logFile->setMinimumWidth(qBound(LeastLogFileCharacters * characters, across - besideLogFile,
                                    LogFileCharacters * characters));
    // The locations ask for no more room than the screen leaves them beside the
    // other parts at their least, and scroll in it; with room enough they show whole.
    m_locationsArea->setRoom(QWIDGETSIZE_MAX);
    m_locationsArea->setWidthRoom(QWIDGETSIZE_MAX);
    layout()->activate();
    const QSize others = layout()->totalMinimumSize() - m_locationsArea->minimumSizeHint();
    m_locationsArea->setRoom(most.height() - others.height());
    m_locationsArea->setWidthRoom(across);
    layout()->activate();
}

int BatchProcessDialog::columnsWidth() const
{
    const bool shared = m_tableWidget->horizontalHeader()->sectionResizeMode(0) == QHeaderView::Stretch;
    return shared ? m_tableWidget->evenlySharedWidth() : m_tableWidget->width() + tableWidthShortfall(m_tableWidget);
}

void BatchProcessDialog::widenToFitColumns()
{
    // Columns sized to their headers and locations outgrow the default width: the
    // dialog opens wide enough to show them all whole, as far as the screen allows.
    // Kept from before at a width that shows them cut, it was left so: it widens
    // only for columns that ask for more than they did then (another diagram,
    // another appearance).
    ensurePolished();
    layout()->activate();
    const int wanted = columnsWidth();
    const Settings *store = ::settings();
    const QVariant askedBefore = store ? store->QSettings::value(columnsWidthKey) : QVariant();
    if (testAttribute(Qt::WA_Moved) && askedBefore.isValid() && wanted <= askedBefore.toInt())
        return;
    const int width = this->width() + wanted - m_tableWidget->width();
    // A kept position does not push the wider dialog off the screen's right edge.
    if (width > this->width())
        resizeWithinScreen(this, QSize(width, height()));
}

BatchProcessDialog::~BatchProcessDialog()
{
    storeSettings();
}

void BatchProcessDialog::reject()
{
    if (!isRunning())
        QDialog::reject();
}

void BatchProcessDialog::setHeaders(const GraphScene &scene)
{
    for (int c = 0; c < m_columnAliases.size(); ++c) {
        const QString &alias = m_columnAliases.at(c);
        QTableWidgetItem *item =
            m_columns.isInputAlias(alias)
                ? headerItem(QStringLiteral("Input alias=%1").arg(alias), scene.color(ColorRoleInputBox, true),
                             scene.color(ColorRoleInputText, true))
                : headerItem(QStringLiteral("Output alias=%1 (%2)")
                                 .arg(alias, writeModeName(m_columns.writeModeByAlias.value(alias))),
                             scene.color(ColorRoleOutputBox, true), scene.color(ColorRoleOutputText, true));
        m_tableWidget->setHorizontalHeaderItem(c, item);
    }
}

QString BatchProcessDialog::columnAlias(int column) const
{
    return m_columnAliases.value(column);
}

void BatchProcessDialog::setHelpText()
{
    const QString documents =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/'));
    QStringList variables;
    for (const QString &alias : qAsConst(m_columns.inputAliases)) {
        variables << aliasFileNamePathVariable(alias) << aliasFolderPathVariable(alias)
                  << aliasExtensionPathVariable(alias);
        if (m_columns.excelByAlias.value(alias))
            variables << aliasSheetPathVariable(alias);
    }
    m_ui->m_helpLabel->setText(QStringLiteral("Input locations can include wildcards and Excel sheet names:\n"
                                              "E.g. '%1*.csv' or '%1*.xlsx[*]'.\n"
                                              "Output locations can include variables:\n"
                                              "E.g. '%1output%2%3.csv'.\n"
                                              "Where:%4\n"
                                              "Click 'Help' for more details.")
                                   .arg(documents, QDir::separator(), variables.value(0),
                                        pathVariablesHelpText(m_columns.inputAliases, m_columns.excelByAlias)));
}

QString BatchProcessDialog::defaultLogFile(const GraphScene &scene, const QString &documentPath) const
{
    const QString name = QStringLiteral("_log_%1.txt").arg(dateTimePathVariable());
    if (!documentPath.isEmpty()) {
        const QFileInfo document(documentPath);
        return QDir::toNativeSeparators(document.absolutePath() + QLatin1Char('/') + document.completeBaseName() + name);
    }
    if (scene.outputNodes(false).isEmpty())
        return QString();
    QString folder = app() ? app()->lastDocumentDir() : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    folder = QFileInfo(folder).absoluteFilePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QDir::toNativeSeparators(folder + QStringLiteral("QRW") + name);
}

void BatchProcessDialog::appendRow(const BatchRow &locations)
{
    const int row = m_tableWidget->rowCount();
    m_tableWidget->setRowCount(row + 1);
    for (int c = 0; c < m_columnAliases.size(); ++c) {
        const QString &alias = m_columnAliases.at(c);
        if (m_columns.isMultipleFiles(alias))
            setMultipleFilesCell(row, c);
        else
            setLocationCell(row, c, locations.value(alias), !m_columns.isInputAlias(alias));
    }
    // Sized when the row was inserted, before its locations were there.
    m_tableWidget->fitColumns();
}

void BatchProcessDialog::setLocationCell(int row, int column, const QString &path, bool forWriting)
{
    delete m_tableWidget->takeItem(row, column);
    if (m_tableWidget->cellWidget(row, column))
        m_tableWidget->removeCellWidget(row, column);
    auto *cell = new BrowseFileWidget(nullptr, path, forWriting ? 1 : 0, !forWriting);
    m_tableWidget->setCellWidget(row, column, cell);
    connect(cell, &BrowseFileWidget::pathChanged, this, &BatchProcessDialog::onPathModified);
}

void BatchProcessDialog::setMultipleFilesCell(int row, int column)
{
    if (m_tableWidget->cellWidget(row, column))
        m_tableWidget->removeCellWidget(row, column);
    auto *item = new QTableWidgetItem(outputFilesName(OutputMultipleFiles));
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    m_tableWidget->setItem(row, column, item);
}

BatchRow BatchProcessDialog::tableRow(int row) const
{
    BatchRow locations;
    for (int c = 0; c < m_columnAliases.size(); ++c) {
        if (const auto *cell = qobject_cast<const BrowseFileWidget *>(m_tableWidget->cellWidget(row, c)))
            locations.insert(m_columnAliases.at(c), cell->path(true));
    }
    return locations;
}

void BatchProcessDialog::onAddRow()
{
    const int count = m_tableWidget->rowCount();
    appendRow(count == 0 ? m_columns.rowsFrom(BatchSettings()).constFirst() : tableRow(count - 1));
    onUpdateButtons();
    setWindowModified(true);
}

void BatchProcessDialog::onRemoveRows()
{
    for (int row = m_tableWidget->rowCount() - 1; row >= 0; --row) {
        if (m_tableWidget->isRowSelected(row))
            m_tableWidget->removeRow(row);
    }
    onUpdateButtons();
    setWindowModified(true);
}

void BatchProcessDialog::onClear()
{
    m_tableWidget->setRowCount(0);
    onUpdateButtons();
    setWindowModified(true);
}

void BatchProcessDialog::onUpdateButtons()
{
    const bool running = isRunning();
    const bool hasRows = m_tableWidget->rowCount() > 0;
    // The document keeps no more rows than that.
    m_ui->m_addButton->setEnabled(!running && m_tableWidget->rowCount() < BatchSettings::maxRowCount);
    m_ui->m_removeButton->setEnabled(!running && m_tableWidget->hasSelectedRows());
    m_ui->m_clearButton->setEnabled(!running && hasRows);
    m_ui->m_processButton->setEnabled(!running && hasRows);
}

void BatchProcessDialog::onPathModified()
{
    // A column sized to its contents follows its longest location.
    m_tableWidget->fitColumns();
    setWindowModified(true);
}

void BatchProcessDialog::onEnableLogging()
{
    const bool on = m_ui->m_logCheckBox->isChecked();
    m_ui->m_logLineEdit->setEnabled(on);
    m_ui->m_logBrowseButton->setEnabled(on);
    m_ui->m_logModeComboBox->setEnabled(on);
    setWindowModified(true);
}

void BatchProcessDialog::onEditLogFile()
{
    setWindowModified(true);
}

void BatchProcessDialog::onBrowseLogFile()
{
    QPointer<BatchProcessDialog> self(this);
    const QString chosen = execFileDialog(this, QFileDialog::AcceptSave, QStringLiteral("Save"),
                                          m_ui->m_logLineEdit->text(), QStringLiteral("log file (*.txt *.log)"), nullptr);
    if (!self || chosen.isEmpty())
        return;
    m_ui->m_logLineEdit->setText(QDir::toNativeSeparators(chosen));
    setWindowModified(true);
}

void BatchProcessDialog::onModeChangeLogFile()
{
    setWindowModified(true);
}

void BatchProcessDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Batch_processing"), this);
}

void BatchProcessDialog::setRunning(bool running)
{
    m_ui->m_buttonBox->setEnabled(!running);
    m_ui->m_stopButton->setEnabled(running);
    onUpdateButtons();
}

QString BatchProcessDialog::diagramProblem(const GraphScene *scene)
{
    const QString changed = QStringLiteral("The diagram's inputs and outputs have changed since this window was "
                                           "opened: close it and open Batch Process again.");
    if (!scene)
        return changed;
    const QString problem = batchProcessingProblem(*scene);
    if (!problem.isEmpty())
        return problem;
    BatchColumns now = batchColumns(*scene);
    if (!now.takesTheTableOf(m_columns))
        return changed;
    // The same columns: what their outputs now write, and how, is the diagram's.
    now.notes.clear();
    m_columns = now;
    setHeaders(*scene);
    m_ui->m_clearAppendCheckBox->setVisible(m_columns.hasAppendOutput());
    return QString();
}

void BatchProcessDialog::onProcess()
{
    if (isRunning())
        return;
    m_ui->m_logTextEdit->clear();
    m_followResults = true;
    // The diagram as it is now: the one the dialog opened with may have changed,
    // or have been replaced, since.
    const GraphScene *scene = m_diagram();
    const QString problem = diagramProblem(scene);
    if (!problem.isEmpty()) {
        logMessage(problem, true);
        return;
    }
    const QList<BatchRow> rows = [this] {
        QList<BatchRow> all;
        for (int r = 0; r < m_tableWidget->rowCount(); ++r)
            all.append(tableRow(r));
        return all;
    }();

    BatchRunOptions options;
    options.clearBeforeAppend =
        !m_ui->m_clearAppendCheckBox->isHidden() && m_ui->m_clearAppendCheckBox->isChecked();
    if (m_ui->m_logCheckBox->isChecked())
        options.logFile = m_ui->m_logLineEdit->text();
    options.appendToLog = m_ui->m_logModeComboBox->currentIndex() == 1;

    QHeaderView *header = m_tableWidget->horizontalHeader();
    const QHeaderView::ResizeMode resizeMode = header->sectionResizeMode(0);
    const int progressColumn = m_columnAliases.size();
    for (int r = 0; r < rows.size(); ++r) {
        auto *bar = new QProgressBar;
        bar->setRange(0, 100);
        bar->setValue(0);
        m_tableWidget->setCellWidget(r, progressColumn, bar);
        m_progressBars.insert(r, bar);
    }
    m_tableWidget->setColumnHidden(progressColumn, false);

    QPointer<BatchProcessDialog> self(this);
    auto *run = new BatchRun(scene, this);
    m_run = run;
    setRunning(true);
    connect(run, &BatchRun::lineLogged, this, &BatchProcessDialog::logMessage);
    connect(run, &BatchRun::rowStarted, this, [this](int row) {
        m_tableWidget->scrollTo(m_tableWidget->model()->index(row, 0));
    });
    connect(run, &BatchRun::rowProgress, this, [this](int row, int percent) {
        // A row the user removed meanwhile took its bar with it.
        if (QProgressBar *bar = m_progressBars.value(row))
            bar->setValue(percent);
    });
    run->run(rows, options);
    if (!self)
        return;
    m_run = nullptr;
    delete run;

    m_progressBars.clear();
    m_tableWidget->setColumnHidden(progressColumn, true);
    for (int r = 0; r < m_tableWidget->rowCount(); ++r)
        m_tableWidget->removeCellWidget(r, progressColumn);
    header->setSectionResizeMode(resizeMode);
    setRunning(false);
    if (m_ui->m_soundCheckBox->isChecked())
        QApplication::beep();
}

void BatchProcessDialog::onStop()
{
    if (m_run)
        m_run->stop();
    m_ui->m_stopButton->setEnabled(false);
}

void BatchProcessDialog::logMessage(const QString &text, bool error)
{
    const QString html = text.toHtmlEscaped();
    m_ui->m_logTextEdit->appendHtml(error ? QStringLiteral("<span style=\"color: red;\">%1</span>").arg(html) : html);
}

void BatchProcessDialog::followResults()
{
    // The pane lays out an added line that wraps only later, so its own following of
    // the last line loses it: the range is followed whenever it changes instead.
    QScrollBar *bar = m_ui->m_logTextEdit->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followResults)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, bar](int) { m_followResults = bar->sliderPosition() >= bar->maximum(); });
    connect(bar, &QScrollBar::sliderMoved, this, [this, bar](int position) {
        m_followResults = position >= bar->maximum();
    });
}

void BatchProcessDialog::storeSettings()
{
    m_settings->clear();
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        const BatchRow locations = tableRow(r);
        for (auto it = locations.cbegin(); it != locations.cend(); ++it)
            m_settings->setValue({r, it.key()}, it.value());
    }
    if (Settings *store = ::settings()) {
        store->setBatchCompletionSound(m_ui->m_soundCheckBox->isChecked());
        store->setBatchClearBeforeAppend(m_ui->m_clearAppendCheckBox->isChecked());
    }
    m_settings->setLogging(m_ui->m_logCheckBox->isChecked(), m_ui->m_logLineEdit->text(),
                           m_ui->m_logModeComboBox->currentIndex() == 1);
    saveWidgetGeometry(this, geometryKey);
    if (Settings *store = ::settings())
        store->QSettings::setValue(columnsWidthKey, columnsWidth());
}

bool runBatchDialog(const DiagramSource &diagram, const QString &documentPath, BatchSettings *settings,
                    QWidget *parent)
{
    const QString problem = batchProcessingProblem(*diagram());
    if (!problem.isEmpty()) {
        criticalBox(parent, problem);
        return false;
    }
    BatchProcessDialog dialog(parent, diagram, settings, documentPath);
    execDialog(&dialog, QDialog::Rejected);
    return dialog.isWindowModified();
}
