/*
 * Builds the column of input, transform and output buttons under collapsible headers and decides
 * which of them show and which are enabled. Visibility of the transform and output sections is
 * worked out afresh in filterButtons() from the node counts, the headers' open state, the
 * category, the advanced check box and the keywords; the handlers for these controls only call it.
 * Enabling is separate: enableButtonsForSelection() derives it from the kinds of items selected
 * and also offers the balloon tips. Clicks and hovers leave as signals, and nothing here adds an
 * item to a scene.
 */
#include "panes/actionpanewidgets.h"

#include "core/options.h"
#include "core/ui/balloontip.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeinfotexts.h"
#include "graph/scenecolors.h"
#include "panes/transformbutton.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "widgets/actionbutton.h"
#include "widgets/collapsibleheaderlabel.h"
#include "widgets/delayedfilteredit.h"
#include "widgets/highlightuncheckedcheckbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVector>

namespace {

// Twenty seconds, shared by the pane's balloon tips.
constexpr int TipMsecs = 20000;

// The shortcut as the platform writes it, for use in tips; on macOS, Qt shows Ctrl as the Command
// key. This only makes the text and registers no shortcut.
QString filterShortcutText()
{
    return QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::NativeText);
}

// The colours are read once, when the header is made. updateColors() reads the same roles again,
// so a role changed in a call to this function must be changed there too.
CollapsibleHeaderLabel *makeHeader(QWidget *parent, int itemType, int boxRole, int textRole, int borderRole)
{
    auto *header = new CollapsibleHeaderLabel(itemTypeName(itemType, false), applicationColor(boxRole, true),
                                              applicationColor(textRole, true), applicationColor(borderRole, true),
                                              parent);
    header->setAlignment(Qt::AlignCenter);
    return header;
}

} // namespace

// The order of creation is the order on screen. Controls go both into a layout, for their place,
// and to their section's header. filterButtons() is not called here, so the buttons all still show
// when ActionPane measures its minimum width; the first updateForNodes() hides what does not
// apply.
ActionPaneWidgets::ActionPaneWidgets(QWidget *parent, const QList<Transform *> &prototypes) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(1, 1, 1, 1);

    m_inputHeader = makeHeader(this, InputNodeType, ColorRoleInputBox, ColorRoleInputText, ColorRoleInputBorder);
    m_inputHeader->setObjectName(QStringLiteral("m_inputHeader"));
    m_layout->addWidget(m_inputHeader);
    // The "%1" in the text before this stays unfilled here: it goes to ActionButton together with
    // the shortcut, so translations have to keep it.
    const QString inputFormats = tr("\n\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML formats are supported.");
    m_inputFileButton = new ActionButton(this, tr("From File"), tr("Input a dataset from a file. (%1)") + inputFormats,
                                         QStringLiteral("Input_data"), QStringLiteral("Alt+I"));
    m_inputFileButton->setObjectName(QStringLiteral("m_inputFileButton"));
    m_inputClipboardButton =
        new ActionButton(this, tr("From Clipboard"), tr("Input a dataset from the clipboard. (%1)") + inputFormats,
                         QStringLiteral("Input_data"), QStringLiteral("Alt+Shift+I"));
    m_inputClipboardButton->setObjectName(QStringLiteral("m_inputClipboardButton"));
    // filterButtons() never touches the input section, so these buttons are left to the header
    // they are registered with and stay available in an empty scene.
    for (ActionButton *button : {m_inputFileButton, m_inputClipboardButton}) {
        m_layout->addWidget(button);
        m_inputHeader->addWidget(button);
    }
    connect(m_inputFileButton, &ActionButton::clicked, this, &ActionPaneWidgets::inputFileClicked);
    connect(m_inputClipboardButton, &ActionButton::clicked, this, &ActionPaneWidgets::inputClipboardClicked);

    m_transformHeader = makeHeader(this, TransformNodeType, ColorRoleTransformBox, ColorRoleTransformText,
                                   ColorRoleTransformBorder);
    m_transformHeader->setObjectName(QStringLiteral("m_transformHeader"));
    m_layout->addWidget(m_transformHeader);
    // Made without a parent; m_layout takes it over in addLayout() below, once its controls are in
    // it.
    m_transformControlsLayout = new QVBoxLayout;
    m_transformControlsLayout->setContentsMargins(0, 0, 0, 0);

    m_categoryCombo = new QComboBox(this);
    m_categoryCombo->setObjectName(QStringLiteral("m_categoryCombo"));
    m_categoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoryCombo->setAttribute(Qt::WA_MacSmallSize);
    m_categoryCombo->setToolTip(tr("Filter the type of transforms to display."));
    installWheelFilter(m_categoryCombo);
    // Adds one entry per category value in order, so that filterButtons() can use the combo's
    // index as a category. This holds only while AllCategories is 0 and the values have no gaps.
    for (int category = AllCategories; category <= OtherCategory; ++category)
        m_categoryCombo->addItem(tr("%1 transforms").arg(transformCategoryName(category, false)));
    m_transformControlsLayout->addWidget(m_categoryCombo);
    // Connected after the entries are added: the first addItem() moves the index from -1 to 0,
    // which would otherwise run filterButtons() before the check box, the filter edit and the
    // output controls exist.
    connect(m_categoryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ActionPaneWidgets::onCategoryChanged);
    m_transformHeader->addWidget(m_categoryCombo);

    m_advancedCheck = new HighlightUncheckedCheckBox(tr("show advanced"), this);
    m_advancedCheck->setObjectName(QStringLiteral("m_advancedCheck"));
    m_advancedCheck->setAttribute(Qt::WA_MacSmallSize);
    m_advancedCheck->setToolTip(tr("Check to show all available transforms, including the advanced ones."));
    // Set before toggled is connected, so that restoring the stored choice neither filters a
    // half-built pane nor marks the tip as shown. Without settings, the advanced transforms are
    // listed.
    m_advancedCheck->setChecked(settings() ? settings()->showAdvancedTransforms() : true);
    m_transformControlsLayout->addWidget(m_advancedCheck);
    connect(m_advancedCheck, &QCheckBox::toggled, this, &ActionPaneWidgets::onAdvancedChanged);
    m_transformHeader->addWidget(m_advancedCheck);

    auto *filterRow = new QHBoxLayout;
    m_filterEdit = new DelayedFilterEdit(this, tr("Transform keywords"), false);
    m_filterEdit->setObjectName(QStringLiteral("m_filterEdit"));
    m_filterEdit->setToolTip(
        tr("Type one or more keywords, separated by Spaces, to find the transform you want. (%1)")
            .arg(filterShortcutText()));
    filterRow->addWidget(m_filterEdit);
    m_transformControlsLayout->addLayout(filterRow);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &ActionPaneWidgets::onMatchTextChanged);
    m_transformHeader->addWidget(m_filterEdit);
    m_layout->addLayout(m_transformControlsLayout);

    for (Transform *prototype : prototypes) {
        if (!prototype || prototype->isHiddenFromActionPane())
            continue;
        auto *button = new TransformButton(this, prototype);
        button->setObjectName(prototype->typeName());
        m_layout->addWidget(button);
        // All transform buttons share these two slots, which tell them apart by sender().
        connect(button, &ActionButton::clicked, this, &ActionPaneWidgets::onTransformButtonClicked);
        connect(button, &ActionButton::hoverStatusChange, this, &ActionPaneWidgets::onHoverStatusChange);
        m_transformButtons.append(button);
        m_transformHeader->addWidget(button);
    }
    // Opening the section has to filter again, as the buttons to show depend on the category, the
    // check box and the keywords as well as on isOpen().
    connect(m_transformHeader, &CollapsibleHeaderLabel::opened, this, &ActionPaneWidgets::onCategoryChanged);

    m_outputHeader = makeHeader(this, OutputNodeType, ColorRoleOutputBox, ColorRoleOutputText, ColorRoleOutputBorder);
    m_outputHeader->setObjectName(QStringLiteral("m_outputHeader"));
    m_layout->addWidget(m_outputHeader);
    m_outputButton = new ActionButton(
        this, tr("To File"),
        tr("Output a dataset to a file. (%1)\n\nCSV/Excel/HTML/JSON/Markdown/plain text/TSV/vCard/XML/YAML formats are "
           "supported.\n\nSelect 1 input/transform item in the center pane and then click this button to add an "
           "output."),
        QStringLiteral("Output_data"), QStringLiteral("Alt+O"));
    m_outputButton->setObjectName(QStringLiteral("m_outputButton"));
    connect(m_outputButton, &ActionButton::clicked, this, &ActionPaneWidgets::outputFileClicked);
    m_layout->addWidget(m_outputButton);
    m_outputHeader->addWidget(m_outputButton);

    // Takes up the spare height, so that the buttons stay packed at the top when sections are
    // closed or filtered.
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The only place where the check box is stored; toggling it does not write the setting. The box
// can still be read here because child widgets are deleted later, in the base class destructor.
ActionPaneWidgets::~ActionPaneWidgets()
{
    if (Settings *store = settings())
        store->setShowAdvancedTransforms(m_advancedCheck->isChecked());
}

// Gives a result only after QScrollArea::setWidget() has moved this widget into the viewport.
// During construction the parent is the pane itself, so the lookup would start one level too high.
// Null when there is no such scroll area.
QScrollArea *ActionPaneWidgets::scrollArea() const
{
    // The content widget sits in the scroll area's viewport.
    QWidget *viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
}

void ActionPaneWidgets::onTransformButtonClicked()
{
    // Works only when run by a button's signal; called directly, sender() is null and nothing
    // happens.
    auto *button = qobject_cast<TransformButton *>(sender());
    if (!button)
        return;
    emit addedTransform(button->transform());
    // The same key as the tip in enableButtonsForSelection(): someone who has clicked a transform
    // button no longer needs to be told about it. Change both together.
    markTipShown(QStringLiteral("tip_transform_button"));
}

void ActionPaneWidgets::onHoverStatusChange(bool on)
{
    auto *button = qobject_cast<TransformButton *>(sender());
    if (!button)
        return;
    // Passes the type and not the button, as the highlight concerns nodes in the scene that have
    // this transform type.
    emit highlightTransformNodes(on, button->transform()->typeId());
}

// Serves both the combo and the header's opened signal. The combo's new index is dropped, since
// filterButtons() reads it from the combo.
void ActionPaneWidgets::onCategoryChanged()
{
    filterButtons();
}

void ActionPaneWidgets::onAdvancedChanged()
{
    markTipShown(QStringLiteral("tip_advanced_transform"));
    filterButtons();
}

void ActionPaneWidgets::onMatchTextChanged()
{
    markTipShown(QStringLiteral("tip_filter_transform"));
    filterButtons();
}

// Splits the filter text into lower-case words. Commas and hyphens separate words, while other
// punctuation is removed without splitting: "Left-Join, rows!" gives "left", "join" and "rows",
// but "a/b" gives "ab". Empty or purely punctuation text gives an empty list.
QStringList ActionPaneWidgets::filterWords(const QString &text)
{
    QString cleaned = text.trimmed().toLower();
    // Commas and hyphens must become spaces before the loop below drops punctuation, or
    // "left-join" would end up as "leftjoin".
    cleaned.replace(QLatin1Char(','), QLatin1Char(' '));
    cleaned.replace(QLatin1Char('-'), QLatin1Char(' '));
    QString kept;
    kept.reserve(cleaned.size());
    for (const QChar c : qAsConst(cleaned)) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' '))
            kept.append(c);
    }
    return kept.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Recomputes the visibility of the transform and output sections from scratch, so it can be called
// after any change and in any order. Both sections stay hidden until the scene has an input or a
// transform.
void ActionPaneWidgets::filterButtons()
{
    WaitCursor wait;
    UpdateBlocker blocker(this);
    // Counts set by updateForNodes(). Outputs and notes do not count, so a scene holding only
    // notes still shows just the input section.
    const bool hasData = m_inputCount + m_transformCount > 0;
    m_transformHeader->setVisible(hasData);
    const bool sectionOpen = m_transformHeader->isOpen() && hasData;
    m_categoryCombo->setVisible(sectionOpen);
    m_advancedCheck->setVisible(sectionOpen);
    m_filterEdit->setVisible(sectionOpen);

    const QStringList words = filterWords(m_filterEdit->text());
    // A single letter is too vague to search by: "a" leaves the category filter in force, while
    // "ab" or "a b" switches to keywords.
    const bool byKeyword = words.size() >= 2 || (words.size() == 1 && words.first().size() >= 2);
    if (byKeyword) {
        // Only the transforms matching the most words are listed.
        QVector<int> counts;
        counts.reserve(m_transformButtons.size());
        // Starts at 1 so that a transform without a match is never listed. Counts of 0, 2 and 1
        // show only the second button; counts of 0 and 0 show none.
        int best = 1;
        for (TransformButton *button : qAsConst(m_transformButtons)) {
            counts.append(button->transform()->matchingKeywordCount(words));
            best = qMax(best, counts.last());
        }
        // counts was filled in the order of m_transformButtons, so the same index belongs to the
        // same button.
        for (int i = 0; i < m_transformButtons.size(); ++i)
            m_transformButtons.at(i)->setVisible(sectionOpen && counts.at(i) == best);
    } else {
        // Without keywords a button must pass both tests: its category is chosen, or all are, and
        // it is not advanced unless advanced ones are asked for.
        const int category = m_categoryCombo->currentIndex();
        const bool advanced = m_advancedCheck->isChecked();
        for (TransformButton *button : qAsConst(m_transformButtons)) {
            const Transform *t = button->transform();
            button->setVisible(sectionOpen && (category == AllCategories || category == t->category())
                               && (advanced || !t->isAdvanced()));
        }
    }
    // The keyword search looks through all transforms, advanced ones and other categories
    // included, so these two controls have no effect meanwhile and are greyed out.
    m_categoryCombo->setEnabled(!byKeyword);
    m_advancedCheck->setEnabled(!byKeyword);

    m_outputHeader->setVisible(hasData);
    // Tests isOpen() too, as otherwise any filtering would bring the button back under a closed
    // header.
    m_outputButton->setVisible(m_outputHeader->isOpen() && hasData);
    // Lays the pane out before it repaints once. Only that: this runs inside edits
    // that free items, where no timer or queued call may run.
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
}

// Goes back to the first category and an empty keyword text. The advanced check box keeps its
// state, as it is a stored preference and not part of a search.
void ActionPaneWidgets::resetFilter()
{
    if (!m_categoryCombo || !m_filterEdit)
        return;
    {
        // Without this, the change of category would filter once with the old keywords still in
        // the edit.
        SignalBlockerList blocker(m_categoryCombo);
        m_categoryCombo->setCurrentIndex(0);
    }
    m_filterEdit->clear();
}

void ActionPaneWidgets::focusFilter()
{
    if (m_filterEdit)
        m_filterEdit->setFocus(Qt::OtherFocusReason);
}

void ActionPaneWidgets::showInputButtonTip()
{
    // While the pane is hidden, a balloon would have nothing on screen to point at.
    if (!isVisible() || !m_inputFileButton)
        return;
    showTipOnce(m_inputFileButton, scrollArea(), QStringLiteral("tip_input_button"), tr("Add datasets to transform"),
                tr("Click an input button to add your dataset (or drag the file(s) onto the Center pane).\nCSV/Excel/"
                   "fixed width/JSON/plain text/TSV/vCard/XML formats are supported."),
                QString(), TipMsecs, true, true, false);
}

// The headers hold colours handed to them and do not look them up, so after a change of colours
// they have to be given the new ones. The roles must match those used in the constructor.
void ActionPaneWidgets::updateColors()
{
    m_inputHeader->setColors(applicationColor(ColorRoleInputBox, true), applicationColor(ColorRoleInputText, true),
                             applicationColor(ColorRoleInputBorder, true));
    m_transformHeader->setColors(applicationColor(ColorRoleTransformBox, true),
                                 applicationColor(ColorRoleTransformText, true),
                                 applicationColor(ColorRoleTransformBorder, true));
    m_outputHeader->setColors(applicationColor(ColorRoleOutputBox, true), applicationColor(ColorRoleOutputText, true),
                              applicationColor(ColorRoleOutputBorder, true));
}

// Passes the call on to the custom widgets; the category combo is missing because a plain
// QComboBox has no such method.
void ActionPaneWidgets::updateStyle()
{
    for (CollapsibleHeaderLabel *header : {m_inputHeader, m_transformHeader, m_outputHeader})
        header->updateStyle();
    m_inputFileButton->updateStyle();
    m_inputClipboardButton->updateStyle();
    m_filterEdit->updateStyle();
    m_advancedCheck->updateStyle();
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->updateStyle();
    m_outputButton->updateStyle();
}

// Counts the whole list anew instead of adjusting the old counts, so the caller must pass all
// nodes of the scene and not only the changed ones. Two inputs and an output give 2 and 0, which
// is enough to show the transform and output sections.
void ActionPaneWidgets::updateForNodes(const QList<Node *> &nodes)
{
    m_inputCount = 0;
    m_transformCount = 0;
    for (const Node *node : nodes) {
        if (!node)
            continue;
        if (node->type() == InputNodeType)
            ++m_inputCount;
        else if (node->type() == TransformNodeType)
            ++m_transformCount;
    }
    // Must come after the counting, since filterButtons() reads both members.
    filterButtons();
}

// Sets which buttons are enabled, never which are visible, from how many items of each kind are
// selected. Empty lists stand for no selection. Afterwards it may offer a tip that fits the
// selection.
void ActionPaneWidgets::enableButtonsForSelection(const QList<Node *> &selectedNodes,
                                                  const QList<Connection *> &selectedConnections)
{
    int inputs = 0;
    int transforms = 0;
    int outputs = 0;
    int notes = 0;
    for (const Node *node : selectedNodes) {
        // A null entry is switched on as 0, so that type() is not called on it.
        switch (node ? node->type() : 0) {
        case InputNodeType:
            ++inputs;
            break;
        case TransformNodeType:
            ++transforms;
            break;
        case OutputNodeType:
            ++outputs;
            break;
        case NoteNodeType:
            ++notes;
            break;
        default:
            break;
        }
    }
    const int connections = selectedConnections.size();
    Settings *store = settings();
    // With the setting off, or with no settings at all, every button stays enabled whatever is
    // selected.
    const bool grey = store && store->grayLeftPaneButtons();
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->setButtonEnabled(
            !grey || canApplyTransform(button->transform(), inputs, transforms, outputs, notes, connections));
    m_outputButton->setButtonEnabled(!grey || canAddOutput(inputs, transforms, outputs));

    // Must stay below the button updates: ActionPane's constructor calls this before the pane is
    // on screen, and the states have to be set even then. Only the tips need a visible pane and
    // the settings.
    if (!isVisible() || !store)
        return;
    // A selection with both an input and a transform takes this branch, so the search tips wait
    // until a transform is selected without an input. The tip belongs to the whole pane, so no
    // scroll area is passed.
    if (inputs > 0) {
        showTipOnce(this, nullptr, QStringLiteral("tip_transform_button"), tr("Transform your dataset"),
                    tr("Click a transform button to transform the *selected* dataset item(s)."), QString(), TipMsecs,
                    true, true, false);
    } else if (transforms > 0 && store->flag(QStringLiteral("tip_edit_transform"))
               && store->flag(QStringLiteral("tip_help_transform"))) {
        // Pointless when the box is already checked. The filter tip below is offered either way.
        if (!m_advancedCheck->isChecked()) {
            showTipOnce(m_advancedCheck, scrollArea(), QStringLiteral("tip_advanced_transform"),
                        tr("Advanced transforms"), tr("Check to show all transforms, including advanced."), QString(),
                        TipMsecs, true, true, false);
        }
        showTipOnce(m_filterEdit, scrollArea(), QStringLiteral("tip_filter_transform"), tr("Find transforms"),
                    tr("Type keywords in the transforms filter to find the right transform (%1).")
                        .arg(filterShortcutText()),
                    QString(), TipMsecs, true, true, false);
    }
}
