#include "panes/transformitemwidget.h"

#include "analysis/analysisactions.h"
#include "analysis/datatableview.h"
#include "core/filetype.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/ui/balloontip.h"
#include "core/ui/filedialogs.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "graph/transformnode.h"
#include "panes/outputfolder.h"
#include "parameters/parameterwidget.h"
#include "parameters/parameterwidgetfactory.h"
#include "parameters/scriptparameterwidget.h"
#include "settings/settings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "widgets/colorbutton.h"
#include "widgets/controlrows.h"
#include "widgets/helpbutton.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int ItemTipMsecs = 20000;
constexpr int ExploreTipDelayMsecs = 1000;
} // namespace

TransformItemWidget::TransformItemWidget(QWidget *parent, TransformNode *node)
    : ItemWidget(parent, node), m_transformNode(node)
{
    // A pane outlives its item by a moment (it is deleted later): its editors must
    // not reach the item's options once they are freed.
    if (node) {
        connect(node, &Node::aboutToBeDeleted, this, [this] {
            for (ParameterWidget *editor : qAsConst(m_editors))
                editor->forgetParameter();
        });
    }
    buildTabs();

    auto *toolRow = new QHBoxLayout;
    addRunButton(toolRow);
    updateToolTips();
    m_exportButton = addToolButton(toolRow, "m_exportButton", QStringLiteral("document-corner-arrow-right-circle@2x.png"),
                                   tr("Export the dataset to a file.\nNot affected by filtering of the data table."));
    connect(m_exportButton, &QToolButton::clicked, this, &TransformItemWidget::onClickedExport);
    addClipboardButton(toolRow);
    m_editButton = addToolButton(toolRow, "m_editButton", QStringLiteral("edit@2x.png"),
                                 tr("Open the whole dataset as a temporary .csv file in a local editor.\nChanges made in "
                                    "the editor will not change the dataset in %1.\nNot affected by filtering of the "
                                    "data table.")
                                     .arg(QStringLiteral("Quarrow")));
    connect(m_editButton, &QToolButton::clicked, this, &TransformItemWidget::onClickedEditTemp);
    addWhitespaceButton(toolRow);
    addColumnValuesButton(toolRow);
    addRowValuesButton(toolRow);
    addDataFilter(toolRow);
    toolRow->addStretch();
    addScrollButtons(toolRow);
    dataPageLayout()->addLayout(toolRow);

    createParameterWidgets();
    createDataView(node);
    if (node->supportsCompareChanges())
        buildCompareRow();
    if (node->supportsVerifyFails())
        buildVerifyColorRow();
    updateStyle();
}

TransformItemWidget::~TransformItemWidget() = default;

Transform *TransformItemWidget::transform() const
{
    return m_transformNode ? m_transformNode->transform() : nullptr;
}

QPushButton *TransformItemWidget::addExplorationRow(const QString &text, const QString &toolTip)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *button = new QPushButton(text, row);
    button->setToolTip(toolTip);
    layout->addWidget(button);
    layout->addStretch();
    addOptionRow(QString(), row);
    return button;
}

void TransformItemWidget::createParameterWidgets()
{
    Transform *t = transform();
    if (!t)
        return;
    WaitCursor wait;
    UpdateBlocker blocker(this);
    if (t->supportsExploreKeys()) {
        m_exploreKeysButton =
            addExplorationRow(tr("Explore Keys..."), tr("Click to compare keys between the 2 input datasets."));
        m_exploreKeysButton->setObjectName(QStringLiteral("m_exploreKeysButton"));
        connect(m_exploreKeysButton, &QPushButton::clicked, this, &TransformItemWidget::onExploreKeys);
        QTimer::singleShot(ExploreTipDelayMsecs, this, &TransformItemWidget::onShowExploreKeysTip);
    } else if (t->supportsExploreDuplicates()) {
        m_exploreDuplicatesButton = addExplorationRow(
            tr("Explore Duplicates..."),
            tr("Click to explorer duplicates in the dataset.\nMay be slow for large datasets, especially for fuzzy "
               "match."));
        m_exploreDuplicatesButton->setObjectName(QStringLiteral("m_exploreDuplicatesButton"));
        connect(m_exploreDuplicatesButton, &QPushButton::clicked, this, &TransformItemWidget::onExploreDuplicates);
        QTimer::singleShot(ExploreTipDelayMsecs, this, &TransformItemWidget::onShowDuplicatesKeyTip);
    }

    const QList<Parameter *> parameters = t->parameters();
    for (Parameter *parameter : parameters) {
        ParameterWidget *editor = createParameterWidget(this, parameter);
        if (!editor)
            continue;
        if (parameter->kind() == ParameterKind::Script)
            warnJavascriptDecimalOnce();
        QWidget *widget = editor->widget();
        switch (parameter->labelStyle()) {
        case LabelBeside:
            addOptionRow(tr("%1:").arg(parameter->label()), widget);
            break;
        case LabelOnButton:
            if (auto *box = qobject_cast<QCheckBox *>(widget))
                box->setText(parameter->label());
            addOptionRow(QStringLiteral(" "), widget);
            break;
        default:
            addOptionRow(QString(), widget);
            break;
        }
        addParameterWidget(editor);
    }
    updateScriptEditors();
    updateParameterStates();
    updateOptionRows(t->hidesDisabledParameters());
}

void TransformItemWidget::addParameterWidget(ParameterWidget *editor)
{
    // The editors declare the interface's signals themselves, so they are joined by name.
    QWidget *widget = editor->widget();
    connect(widget, SIGNAL(processNow()), this, SLOT(onProcessNow()));
    connect(widget, SIGNAL(parameterValueChanged(bool)), this, SLOT(onParameterChange(bool)));
    connect(widget, SIGNAL(userInteraction()), this, SLOT(onParameterInteraction()));
    m_editors.append(editor);
}

void TransformItemWidget::warnJavascriptDecimalOnce()
{
    Transform *t = transform();
    Settings *store = settings();
    if (!t || !store || decimalPointChar() == QLatin1Char('.') || t->typeName() != QLatin1String("Javascript"))
        return;
    if (store->testAndSetFlag(QStringLiteral("warn_javascript_decimal")))
        return;
    ArrowCursorScope arrow;
    warningBox(this, tr("Note that the Javascript language expects '.' (Dot) as a decimal separator, regardless of "
                        "your locale."));
}

ParameterWidget *TransformItemWidget::parameterWidget(const QString &key) const
{
    for (ParameterWidget *editor : m_editors) {
        if (editor->parameter() && editor->parameterKey() == key)
            return editor;
    }
    return nullptr;
}

void TransformItemWidget::updateParameterStates()
{
    Transform *t = transform();
    if (!t)
        return;
    const ParameterStates states = t->parameterStates();
    for (ParameterWidget *editor : qAsConst(m_editors)) {
        const QString key = editor->parameter() ? editor->parameterKey() : QString();
        bool enabled = true;
        for (const auto &state : states) {
            if (state.first == key) {
                enabled = state.second;
                break;
            }
        }
        editor->widget()->setEnabled(enabled);
    }
}

void TransformItemWidget::updateScriptEditors()
{
    const bool autoRun = isAutoRunOn();
    for (ParameterWidget *editor : qAsConst(m_editors)) {
        if (auto *script = dynamic_cast<ScriptParameterWidget *>(editor))
            script->setEvalButtonVisible(autoRun);
    }
}

void TransformItemWidget::updateStyle()
{
    ItemWidget::updateStyle();
    for (ParameterWidget *editor : qAsConst(m_editors))
        editor->updateIcons();
}

void TransformItemWidget::updateToolTips()
{
    const bool autoRun = isAutoRunOn();
    if (m_runButton) {
        m_runButton->setToolTip(autoRun ? tr("Transform data.") : tr("Transform this data."));
        m_runButton->setVisible(!autoRun);
    }
    updateScriptEditors();
}

void TransformItemWidget::onParameterChange(bool startTimer)
{
    optionChanged(startTimer);
}

void TransformItemWidget::optionChanged(bool startTimer)
{
    // Handled to the end before the event loop turns again: the work is short (the
    // run waits for the processing delay), and a click on another item waiting in
    // the queue would otherwise replace this pane under the editor still signalling,
    // before the edit marked the item stale and started the delay.
    if (!m_transformNode)
        return;
    updateParameterStates();
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    markStale();
    emit changeNeedsSave();
    if (Transform *t = transform()) {
        if (t->hidesDisabledParameters())
            updateOptionRows(true);
    }
}

void TransformItemWidget::onParameterInteraction()
{
    if (isAutoRunOn())
        emit restartTimerIfActive();
}

void TransformItemWidget::onProcessNow()
{
    if (isAutoRunOn())
        emit flushTimer();
}

void TransformItemWidget::onProcessChanges()
{
    if (!startRun())
        return;
    for (ParameterWidget *editor : qAsConst(m_editors)) {
        if (auto *script = dynamic_cast<ScriptParameterWidget *>(editor))
            script->setEvalPending(false);
    }
    showTipOnce(dataView(), nullptr, QStringLiteral("tip_data_transform"), tr("Transform results"),
                tr("Transforms are carried out automatically with 'Run>Auto Run' selected.\nThe results are shown "
                   "here."),
                QString(), ItemTipMsecs, true, true);
}

void TransformItemWidget::onProcessSelected()
{
    processSelected();
}

void TransformItemWidget::updateButtons()
{
    enableDataButtons({m_exportButton, m_clipboardButton, m_editButton, m_whitespaceButton, m_filterButton});
}

void TransformItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    if (m_editors.isEmpty() || !m_helpButton)
        return;
    QWidget *first = nullptr;
    for (ParameterWidget *editor : qAsConst(m_editors)) {
        QWidget *widget = editor->widget();
        if (widget->isEnabled() && widget->isVisible()) {
            first = widget;
            break;
        }
    }
    const QString editKey = QStringLiteral("tip_edit_transform");
    const bool shown = first && showOptionTip(first, editKey, [&] {
        return showTipOnce(first, nullptr, editKey, tr("Transform options"), tr("Change the transform options."),
                           QString(), ItemTipMsecs, true, true);
    });
    if (!shown) {
        const QString helpKey = QStringLiteral("tip_help_transform");
        showOptionTip(m_helpButton, helpKey, [&] {
            return showTipOnce(m_helpButton, nullptr, helpKey, tr("Transform help"),
                               tr("Click for help documentation on this transform."), QString(), ItemTipMsecs, true,
                               true);
        });
    }
}

void TransformItemWidget::onShowExploreKeysTip()
{
    if (m_exploreKeysButton && m_exploreKeysButton->isEnabled()) {
        const QString key = QStringLiteral("tip_explore_keys");
        showOptionTip(m_exploreKeysButton, key, [&] {
            return showTipOnce(m_exploreKeysButton, nullptr, key, tr("Explore Keys"),
                               tr("Click to explore keys in the two datasets."), QString(), ItemTipMsecs, true, true);
        });
    }
}

void TransformItemWidget::onShowDuplicatesKeyTip()
{
    if (m_exploreDuplicatesButton && m_exploreDuplicatesButton->isEnabled()) {
        const QString key = QStringLiteral("tip_explore_duplicates");
        showOptionTip(m_exploreDuplicatesButton, key, [&] {
            return showTipOnce(m_exploreDuplicatesButton, nullptr, key, tr("Explore Duplicates"),
                               tr("Click to explore duplicate rows in the dataset."), QString(), ItemTipMsecs, true,
                               true);
        });
    }
}

void TransformItemWidget::buildCompareRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_compareCheck = new QCheckBox(tr("compare changes"), this);
    m_compareCheck->setObjectName(QStringLiteral("m_compareCheck"));
    m_compareCheck->setToolTip(tr("Highlight changes made by the transform. Click or hover over cell to see details of "
                                  "the change.\nCan be slow for large datasets."));
    connect(m_compareCheck, &QCheckBox::toggled, this, &TransformItemWidget::onCompareToggled);
    row->addWidget(m_compareCheck);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    m_nextChangeButton = addToolButton(buttons, "m_nextChangeButton", QStringLiteral("arrow-down@2x.png"),
                                       tr("Next change. Skips changes hidden by data table filtering."));
    connect(m_nextChangeButton, &QToolButton::clicked, this, &TransformItemWidget::onNextChange);
    m_prevChangeButton = addToolButton(buttons, "m_prevChangeButton", QStringLiteral("arrow-up@2x.png"),
                                       tr("Previous change. Skips changes hidden by data table filtering."));
    connect(m_prevChangeButton, &QToolButton::clicked, this, &TransformItemWidget::onPrevChange);
    row->addLayout(buttons);

    m_changeMessageLabel = new QLabel(this);
    m_changeMessageLabel->setObjectName(QStringLiteral("m_changeMessageLabel"));
    row->addWidget(m_changeMessageLabel);
    row->addStretch();
    m_changesColorLabel = new QLabel(tr("Changes color:"), this);
    row->addWidget(m_changesColorLabel);
    m_changesColorButton = new ColorButton(this, dataView()->changedDataColor());
    m_changesColorButton->setObjectName(QStringLiteral("m_changesColorButton"));
    m_changesColorButton->setMaximumHeight(m_nextChangeButton->sizeHint().height());
    m_changesColorButton->setToolTip(tr("The color to show differences in."));
    connect(m_changesColorButton, &ColorButton::colorChanged, this, &TransformItemWidget::onChangeColorChanged);
    row->addWidget(m_changesColorButton);
    dataPageLayout()->addLayout(row);

    onCompareToggled();
    connect(dataView(), &DataTableView::changeMessage, this, &TransformItemWidget::onChangeMessage);
}

void TransformItemWidget::buildVerifyColorRow()
{
    // At the right of the pane; a pane too narrow for them (200% on a small screen)
    // narrows their spacing, then puts the last ones on a second row, rather than
    // cutting their labels.
    auto *row = new ControlRowsLayout(10, 4);
    row->setObjectName(QStringLiteral("verifyColorRow"));
    row->setLeastSpacing(4);
    DataTableView *view = dataView();
    auto addColor = [this, row](const QString &label, const char *name, const QColor &color, const QString &toolTip,
                                void (TransformItemWidget::*slot)(const QColor &)) {
        auto *labelWidget = new QLabel(label, this);
        auto *button = new ColorButton(this, color);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(toolTip);
        button->setMaximumHeight(labelWidget->sizeHint().height());
        connect(button, &ColorButton::colorChanged, this, slot);
        row->addGroup({labelWidget, button}, ControlRowsLayout::End);
        return button;
    };
    m_verifyErrorColorButton =
        addColor(tr("Error:"), "m_verifyErrorColorButton", view->verifyErrorColor(),
                 tr("The color for verification error fails."), &TransformItemWidget::onVerifyFailErrorColorChanged);
    m_verifyWarningColorButton = addColor(tr("Warning:"), "m_verifyWarningColorButton", view->verifyWarningColor(),
                                          tr("The color for verification warning fails."),
                                          &TransformItemWidget::onVerifyFailWarningColorChanged);
    m_verifyInfoColorButton = addColor(tr("Info:"), "m_verifyInfoColorButton", view->verifyInfoColor(),
                                       tr("The color for verification information fails."),
                                       &TransformItemWidget::onVerifyFailInfoColorChanged);
    dataPageLayout()->addLayout(row);
    view->setShowVerifyColors(true);
}

void TransformItemWidget::onCompareToggled()
{
    if (!m_compareCheck)
        return;
    const bool on = m_compareCheck->isChecked();
    dataView()->setShowChanges(on);
    for (QWidget *widget : {static_cast<QWidget *>(m_nextChangeButton), static_cast<QWidget *>(m_prevChangeButton),
                            static_cast<QWidget *>(m_changeMessageLabel), static_cast<QWidget *>(m_changesColorLabel),
                            static_cast<QWidget *>(m_changesColorButton)})
        widget->setVisible(on);
    if (!on)
        m_changeMessageLabel->clear();
}

void TransformItemWidget::onPrevChange()
{
    dataView()->goToPreviousChange();
}

void TransformItemWidget::onNextChange()
{
    dataView()->goToNextChange();
}

void TransformItemWidget::onChangeMessage(const QString &message)
{
    if (m_changeMessageLabel)
        m_changeMessageLabel->setText(message);
}

void TransformItemWidget::onChangeColorChanged(const QColor &color)
{
    dataView()->setChangedDataColor(color);
}

void TransformItemWidget::onVerifyFailErrorColorChanged(const QColor &color)
{
    dataView()->setVerifyErrorColor(color);
}

void TransformItemWidget::onVerifyFailWarningColorChanged(const QColor &color)
{
    dataView()->setVerifyWarningColor(color);
}

void TransformItemWidget::onVerifyFailInfoColorChanged(const QColor &color)
{
    dataView()->setVerifyInfoColor(color);
}

void TransformItemWidget::onExploreKeys()
{
    QPointer<TransformItemWidget> self(this);
    const bool changed = exploreKeys(m_transformNode, this);
    if (self && changed)
        afterOptionsWrittenBack();
}

void TransformItemWidget::onExploreDuplicates()
{
    QPointer<TransformItemWidget> self(this);
    const bool changed = exploreDuplicates(m_transformNode, this);
    if (self && changed)
        afterOptionsWrittenBack();
}

void TransformItemWidget::afterOptionsWrittenBack()
{
    for (ParameterWidget *editor : qAsConst(m_editors))
        editor->loadFromParameter();
    optionChanged(true);
}

void TransformItemWidget::onClickedExport()
{
    Settings *store = settings();
    if (!store)
        return;
    QPointer<TransformItemWidget> self(this);
    QString proposed = lastOutputFolder() + QStringLiteral("export");
    const QString extension = store->defaultExportExtension();
    if (!extension.isEmpty())
        proposed += QLatin1Char('.') + extension;
    const QString filter = store->outputFileDialogFilter();
    QString selectedFilter = fileFilterForPath(proposed, filter);
    const QString path =
        execFileDialog(this, QFileDialog::AcceptSave, tr("Output"), proposed, filter, &selectedFilter);
    if (!self || path.isEmpty())
        return;
    rememberOutputFolder(path);
    store->setDefaultExportExtension(fileExtension(path));
    if (!writeDataFile(path) && self)
        criticalBox(this, tr("Unable to write to '%1'.").arg(path));
}
