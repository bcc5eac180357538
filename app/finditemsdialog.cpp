/*
 * Builds a tool window that turns typed words and check boxes into a search of the graph scene,
 * then marks the found nodes as selected. The constructor creates the widgets, loads the stored
 * choices and only then connects the signals; the destructor writes the choices back. A change to
 * the text, the matching mode or a box for fields or kinds runs onUpdateButtons, which enables the
 * select buttons and words the results line. The select buttons run a new search on each click, so
 * no list of matches is kept between clicks. The row of field boxes is also split in two, or
 * joined again, to suit the screen's width.
 */
#include "app/finditemsdialog.h"

#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "widgets/filteredit.h"
#include "widgets/screenfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by the constructor, which restores the geometry, and the destructor, which saves it; both
// must use the same key.
const QString GeometryKey = QLatin1String(SettingsKey::FindItemsWindowGeometry);

// Drops the sizes cached in the layout and those within it, which a line's new
// boxes do not drop on their own until the window is laid out again.
void invalidateLayouts(QLayout *layout)
{
    layout->invalidate();
    for (int i = 0; i < layout->count(); ++i) {
        // Widgets and spacers give a null layout here, so the recursion goes down only through
        // nested layouts.
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidateLayouts(inner);
    }
}
} // namespace

// The check boxes kept in the preferences, with their keys and defaults.
struct FindItemsDialog::BoxOption
{
    // A pointer to member, not to a box: the table is static, and each dialog applies it to its
    // own boxes with this->*.
    QCheckBox *FindItemsDialog::*box;
    const char *key;
    bool defaultOn;
};

// Both loading and saving walk this table, so a box added here is remembered without further code,
// provided buildForm creates it. The keys name stored preferences: after a change of key, the
// earlier choice is no longer found and the default applies.
const FindItemsDialog::BoxOption FindItemsDialog::s_boxOptions[] = {
    {&FindItemsDialog::m_inNamesCheckBox, "find_in_names", true},
    {&FindItemsDialog::m_inIdsCheckBox, "find_in_ids", false},
    {&FindItemsDialog::m_inCommentsCheckBox, "find_in_comments", false},
    {&FindItemsDialog::m_inOptionsCheckBox, "find_in_options", false},
    {&FindItemsDialog::m_inColNamesCheckBox, "find_in_col_names", false},
    {&FindItemsDialog::m_inDataCheckBox, "find_in_data", false},
    {&FindItemsDialog::m_inputsCheckBox, "find_of_inputs", true},
    {&FindItemsDialog::m_transformsCheckBox, "find_of_transforms", true},
    {&FindItemsDialog::m_outputsCheckBox, "find_of_outputs", true},
    {&FindItemsDialog::m_notesCheckBox, "find_of_notes", true},
    {&FindItemsDialog::m_caseSensitiveCheckBox, "find_case_senstive", false},
    {&FindItemsDialog::m_zoomSelectedCheckBox, "find_zoom_selected", false},
};

FindItemsDialog::FindItemsDialog(QWidget *parent, GraphScene *scene)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_scene(scene)
{
    // Must come first: the widget members are null until the form is built, and everything below
    // uses them.
    buildForm();
    // Closing deletes the dialog, and that runs the destructor which stores the choices. A pointer
    // to the dialog held elsewhere does not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_matchingComboBox->hide();
    m_findLineEdit->setHint(tr("Search term(s)"));

    Settings *store = settings();
    m_findLineEdit->setText(store->value(QStringLiteral("find_text"), QString()).toString());
    m_matchingComboBox->setCurrentIndex(store->value(QStringLiteral("find_all_any"), 0).toInt());
    for (const BoxOption &option : s_boxOptions)
        (this->*option.box)->setChecked(store->value(QLatin1String(option.key), option.defaultOn).toBool());

    // Connected after the stored values are in place, so that loading them does not run the slot
    // once for each change; the single call below brings the buttons and the label up to date.
    connect(m_findLineEdit, &QLineEdit::textChanged, this, &FindItemsDialog::onUpdateButtons);
    connect(m_matchingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindItemsDialog::onUpdateButtons);
    // The zoom and case boxes are left out: neither changes whether a search is possible nor how
    // it is described. They are read when a search runs.
    for (QCheckBox *box : fieldBoxes() + kindBoxes())
        connect(box, &QCheckBox::toggled, this, &FindItemsDialog::onUpdateButtons);
    connect(m_selectAllButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectAll);
    connect(m_selectNextButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectNext);
    connect(m_selectPrevButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectPrev);
    // The Close button has the reject role, so a click on it arrives as rejected.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);

    onUpdateButtons();
    restoreWidgetGeometry(this, GeometryKey, true);
    // For the screen it opens on, known once its place is: where it was left, or
    // its parent's.
    if (fitFieldBoxesToScreen() && !testAttribute(Qt::WA_Moved))
        adjustSize();
    m_findLineEdit->updateStyle();
}

// The child widgets can still be read here, since QWidget's destructor deletes them only after
// this body has run.
FindItemsDialog::~FindItemsDialog()
{
    Settings *store = settings();
    store->setValue(QStringLiteral("find_text"), m_findLineEdit->text());
    store->setValue(QStringLiteral("find_all_any"), m_matchingComboBox->currentIndex());
    for (const BoxOption &option : s_boxOptions)
        store->setValue(QLatin1String(option.key), (this->*option.box)->isChecked());
    saveWidgetGeometry(this, GeometryKey);
}

void FindItemsDialog::setScene(GraphScene *scene)
{
    m_scene = scene;
}

// Null once the scene has been deleted, as the member is a QPointer.
GraphScene *FindItemsDialog::scene() const
{
    return m_scene;
}

void FindItemsDialog::buildForm()
{
    setObjectName(QStringLiteral("FindItemsDialog"));
    setWindowTitle(tr("Find Items"));
    resize(578, 175);
    auto *form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    // Gives the box the dialog as parent, which therefore owns it; placing it in a row is left to
    // the caller.
    const auto makeBox = [this](const char *name, const QString &text, const QString &toolTip) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(toolTip);
        return box;
    };
    // A row of boxes, on a line of the layout lines.
    const auto boxRow = [this, form](const char *labelName, const QString &label, const QList<QCheckBox *> &boxes,
                                     QVBoxLayout *lines = nullptr) {
        auto *row = new QHBoxLayout;
        for (QCheckBox *box : boxes)
            row->addWidget(box);
        // Keeps the boxes to the left. placeFieldBoxes also counts on this stretch being the last
        // item of the line.
        row->addStretch();
        auto *rowLabel = new QLabel(label, this);
        rowLabel->setObjectName(QLatin1String(labelName));
        // With lines given, the form's field is the vertical layout rather than the row, so that
        // another line can be added below the first under the same label.
        if (lines) {
            lines->addLayout(row);
            form->addRow(rowLabel, lines);
        } else {
            form->addRow(rowLabel, row);
        }
        return row;
    };

    auto *findRow = new QHBoxLayout;
    m_findLineEdit = new FilterEdit(this, QString(), false);
    m_findLineEdit->setObjectName(QStringLiteral("m_findLineEdit"));
    m_findLineEdit->setToolTip(tr("Text to be matched in items in the Center pane."));
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The find field takes the spare width of its row, as the combo box beside it keeps a stretch
    // of 0.
    expanding.setHorizontalStretch(1);
    m_findLineEdit->setSizePolicy(expanding);
    findRow->addWidget(m_findLineEdit);
    m_matchingComboBox = new QComboBox(this);
    m_matchingComboBox->setObjectName(QStringLiteral("m_matchingComboBox"));
    // The order matters: index 0 is read as "all" by searchDescription and findMatches, and the
    // index itself is what the preferences store.
    m_matchingComboBox->addItems({tr("Matching all"), tr("Matching any")});
    m_matchingComboBox->setToolTip(tr("Set whether any or all search terms have to be matched for each item."));
    findRow->addWidget(m_matchingComboBox);
    auto *findLabel = new QLabel(tr("Find:"), this);
    findLabel->setObjectName(QStringLiteral("label"));
    form->addRow(findLabel, findRow);

    m_inNamesCheckBox = makeBox("m_inNamesCheckBox", tr("names"), tr("Check to match in item names."));
    m_inIdsCheckBox = makeBox("m_inIdsCheckBox", tr("ids"),
                              tr("Check to match in item ids. Matches as text.\nE.g. '7' matches '7', '17' and '71'."));
    m_inCommentsCheckBox = makeBox("m_inCommentsCheckBox", tr("comments"), tr("Check to match in item comments."));
    m_inOptionsCheckBox = makeBox("m_inOptionsCheckBox", tr("option values"),
                                  tr("Check to match in item option values. \nOptions are matched using the text "
                                     "version of the values shown in the 'Details' tab."));
    m_inColNamesCheckBox = makeBox("m_inColNamesCheckBox", tr("column names"),
                                   tr("Check to match in item column names. \nAn item is matched if 1 or more column "
                                      "names contains the 'Find' term."));
    m_inDataCheckBox = makeBox("m_inDataCheckBox", tr("data values (slow)"),
                               tr("Check to match in item data values. \nAn item is matched if 1 or more data values "
                                  "contains the 'Find' term.\nCan be slow for large datasets."));
    auto *inLines = new QVBoxLayout;
    // fieldBoxes() reads the members, so the six boxes must have been made by now.
    m_inLine = boxRow("label_2", tr("In:"), fieldBoxes(), inLines);
    // Holds half of them where the screen is too narrow for all on one line.
    m_secondInLine = new QHBoxLayout;
    // With only this stretch the line counts one item, which is how fitFieldBoxesToScreen knows
    // that it is not in use.
    m_secondInLine->addStretch();
    inLines->addLayout(m_secondInLine);
    m_inputsCheckBox = makeBox("m_inputsCheckBox", tr("Inputs"), tr("Check to match in Input items."));
    m_transformsCheckBox = makeBox("m_transformsCheckBox", tr("Transforms"), tr("Check to match in Transform items."));
    m_outputsCheckBox = makeBox("m_outputsCheckBox", tr("Outputs"), tr("Check to match in Output items."));
    m_notesCheckBox = makeBox("m_notesCheckBox", tr("Notes"), tr("Check to match in Note items."));
    boxRow("label_4", tr("Of:"), kindBoxes());
    m_zoomSelectedCheckBox =
        makeBox("m_zoomSelectedCheckBox", tr("zoom selected"), tr("Check to zoom in on items selected."));
    m_caseSensitiveCheckBox =
        makeBox("m_caseSensitiveCheckBox", tr("case sensitive"), tr("Check for case sensitive matching."));
    boxRow("label_3", tr("Options:"), {m_zoomSelectedCheckBox, m_caseSensitiveCheckBox});

    m_resultsLabel = new QLabel(this);
    m_resultsLabel->setObjectName(QStringLiteral("m_resultsLabel"));
    QFont italic = m_resultsLabel->font();
    italic.setItalic(true);
    m_resultsLabel->setFont(italic);
    // The label repeats what the user typed; as plain text, a term such as <b> is shown as it is
    // instead of being taken for markup.
    m_resultsLabel->setTextFormat(Qt::PlainText);
    m_resultsLabel->setAlignment(Qt::AlignCenter);
    form->addRow(m_resultsLabel);
    // Takes up the spare height, so that a taller window keeps the rows together at the top and
    // the buttons at the bottom.
    form->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::TabFocus);
    // The action role leaves the window open: a click neither accepts nor rejects the button box.
    m_selectAllButton = m_buttonBox->addButton(tr("Select &All"), QDialogButtonBox::ActionRole);
    m_selectAllButton->setToolTip(tr("Select all matching items in the Center pane."));
    m_selectNextButton = m_buttonBox->addButton(tr("Select &Next"), QDialogButtonBox::ActionRole);
    m_selectNextButton->setToolTip(tr("Select the next matching item in the Center pane."));
    m_selectPrevButton = m_buttonBox->addButton(tr("Select &Previous"), QDialogButtonBox::ActionRole);
    m_selectPrevButton->setToolTip(tr("Select the previous matching item in the Center pane."));
    QPushButton *close = m_buttonBox->button(QDialogButtonBox::Close);
    close->setText(tr("&Close"));
    close->setToolTip(tr("Close this window"));
    form->addRow(m_buttonBox);
    m_form = form;
}

// Finds the answer by trying: it puts the boxes on one line, measures the least width of the form,
// and splits them if that exceeds the room. The result tells whether the number of lines differs
// from before the call, not whether there are two.
bool FindItemsDialog::fitFieldBoxesToScreen()
{
    // On a narrow screen (200% on a small one) the places to search in take two
    // lines: on one the window would be wider than the screen.
    const int widest = largestWindowSize(this).width();
    // No usable width is known, so the boxes stay where they are.
    if (widest <= 0)
        return false;
    // More than the stretch alone means that boxes are on the second line.
    const bool wasTwoLines = m_secondInLine->count() > 1;
    // Measured on one line even if there are two now: the narrower split form would seem to fit,
    // and the boxes would switch back and forth from call to call.
    placeFieldBoxes(false);
    invalidateLayouts(m_form);
    const bool twoLines = m_form->totalMinimumSize().width() > widest;
    placeFieldBoxes(twoLines);
    // The layouts now hold sizes from the one-line trial, which are wrong if the boxes have just
    // been split.
    invalidateLayouts(m_form);
    return twoLines != wasTwoLines;
}

// Moves only the boxes that are on the wrong line, so a repeated call changes nothing. Of six
// boxes on two lines, 0 to 2 stay on the first and 3 to 5 go to places 0 to 2 of the second; back
// on one line, they return to places 3 to 5.
void FindItemsDialog::placeFieldBoxes(bool twoLines)
{
    const QList<QCheckBox *> boxes = fieldBoxes();
    const int onFirstLine = twoLines ? boxes.size() / 2 : boxes.size();
    for (int i = 0; i < boxes.size(); ++i) {
        QHBoxLayout *line = i < onFirstLine ? m_inLine : m_secondInLine;
        if (line->indexOf(boxes.at(i)) >= 0)
            continue;
        (line == m_inLine ? m_secondInLine : m_inLine)->removeWidget(boxes.at(i));
        // In their order, before the stretch that ends the line.
        line->insertWidget(i < onFirstLine ? i : i - onFirstLine, boxes.at(i));
    }
}

// A spontaneous show comes from the window system, as when a minimized window is restored, and
// needs no new fit. The result of the fit is not used here, so unlike the constructor this does
// not call adjustSize. The event goes on to QWidget in either case.
bool FindItemsDialog::event(QEvent *event)
{
    // As it shows, placed, and on another screen: for the screen it is on.
    if (event->type() == screenRoomChangedEvent() || (event->type() == QEvent::Show && !event->spontaneous()))
        fitFieldBoxesToScreen();
    return QWidget::event(event);
}

// This order is the one in which the boxes stand on their lines, are split in halves and are named
// in the description.
QList<QCheckBox *> FindItemsDialog::fieldBoxes() const
{
    return {m_inNamesCheckBox,   m_inIdsCheckBox,      m_inCommentsCheckBox,
            m_inOptionsCheckBox, m_inColNamesCheckBox, m_inDataCheckBox};
}

QList<QCheckBox *> FindItemsDialog::kindBoxes() const
{
    return {m_inputsCheckBox, m_transformsCheckBox, m_outputsCheckBox, m_notesCheckBox};
}

void FindItemsDialog::updateIcons()
{
    m_findLineEdit->updateStyle();
}

// Quotation marks do not group words: "red apple" typed with its quotes gives two terms, each
// keeping one quote mark.
QStringList FindItemsDialog::searchTerms() const
{
    return m_findLineEdit->text().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// For the words red and apple, matching all, with names and ids checked, this gives "red" AND
// "apple" IN names OR ids. The field names are the translated captions of the boxes.
QString FindItemsDialog::searchDescription() const
{
    QStringList quoted;
    for (const QString &term : searchTerms())
        quoted.append(QLatin1Char('"') + term + QLatin1Char('"'));
    QString description =
        quoted.join(m_matchingComboBox->currentIndex() == 0 ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    QStringList fields;
    for (const QCheckBox *box : fieldBoxes()) {
        if (box->isChecked())
            fields.append(box->text());
    }
    if (!fields.isEmpty())
        description += QStringLiteral(" IN ") + fields.join(QStringLiteral(" OR "));
    return description;
}

void FindItemsDialog::onUpdateButtons()
{
    const auto anyChecked = [](const QList<QCheckBox *> &boxes) {
        return std::any_of(boxes.cbegin(), boxes.cend(), [](const QCheckBox *box) { return box->isChecked(); });
    };
    const bool anyIn = anyChecked(fieldBoxes());
    const bool anyOf = anyChecked(kindBoxes());
    const int terms = searchTerms().size();
    // A search needs a term, a field to look in and a kind of item; without one of them the select
    // buttons are off.
    const bool enabled = terms > 0 && anyIn && anyOf;
    for (QPushButton *button : {m_selectAllButton, m_selectNextButton, m_selectPrevButton})
        button->setEnabled(enabled);
    // With a single term, all and any mean the same, so the choice is hidden. Its index is kept
    // and still passed to the search.
    m_matchingComboBox->setVisible(terms >= 2);
    // Names the first thing missing, in the order terms, fields, kinds; with none missing, it
    // describes the search that a click would run.
    if (terms == 0)
        m_resultsLabel->setText(tr("Type one or more search terms"));
    else if (!anyIn)
        m_resultsLabel->setText(tr("Choose what to search in"));
    else if (anyOf)
        m_resultsLabel->setText(tr("Find items matching %1").arg(searchDescription()));
    else
        m_resultsLabel->setText(tr("Choose type(s) of item to search"));
}

// The order of the returned list is the order in which step goes through the matches.
QList<Node *> FindItemsDialog::findMatches() const
{
    if (!m_scene)
        return {};
    // A row of plain bools, which the compiler cannot tell apart if swapped. Their order is not
    // that of fieldBoxes(): comments and option values come before ids here.
    return m_scene->findNodes(searchTerms(), m_matchingComboBox->currentIndex() == 0, m_inNamesCheckBox->isChecked(),
                              m_inCommentsCheckBox->isChecked(), m_inOptionsCheckBox->isChecked(),
                              m_inIdsCheckBox->isChecked(), m_inColNamesCheckBox->isChecked(),
                              m_inDataCheckBox->isChecked(), m_inputsCheckBox->isChecked(),
                              m_transformsCheckBox->isChecked(), m_outputsCheckBox->isChecked(),
                              m_notesCheckBox->isChecked(),
                              m_caseSensitiveCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Uses the scene without a check, so callers must have made sure that there is one. A scene
// without a pane is accepted and just not zoomed.
void FindItemsDialog::showSelection()
{
    m_scene->update();
    if (m_zoomSelectedCheckBox->isChecked() && m_scene->graphPane())
        m_scene->graphPane()->zoomToSelected();
}

// The old selection goes before the search, so when nothing matches, nothing is left selected.
void FindItemsDialog::onSelectAll()
{
    if (!m_scene)
        return;
    WaitCursor busy;
    m_scene->clearSelection();
    const QList<Node *> matches = findMatches();
    const QString description = searchDescription();
    if (matches.isEmpty()) {
        m_resultsLabel->setText(tr("No items matching %1").arg(description));
        return;
    }
    for (Node *node : matches)
        node->setSelected(true);
    showSelection();
    // The description is filled in last: it holds the user's words, and a %1 or %2 among them
    // would otherwise be replaced by the count.
    m_resultsLabel->setText(tr("Selected %1 item(s) matching %2").arg(matches.size()).arg(description));
}

void FindItemsDialog::onSelectNext()
{
    step(true);
}

void FindItemsDialog::onSelectPrev()
{
    step(false);
}

// Keeps no position of its own: the place in the matches is worked out from the scene's selection
// at each click. A match that the user selects by hand is therefore where the next step goes on
// from.
void FindItemsDialog::step(bool forward)
{
    if (!m_scene)
        return;
    WaitCursor busy;
    // Read before the selection is cleared, as it tells where to go on from.
    const QList<Node *> before = m_scene->nodes(true);
    m_scene->clearSelection();
    const QList<Node *> matches = findMatches();
    const QString description = searchDescription();
    if (matches.isEmpty()) {
        m_resultsLabel->setText(tr("No items matching %1").arg(description));
        return;
    }
    const int count = matches.size();
    // The start when there is no single selected match to go on from: the first match going
    // forward, the last going back.
    int target = forward ? 0 : count - 1;
    // Several selected items give no clear place, and a single one that is not a match gives -1
    // from indexOf as well.
    const int current = before.size() == 1 ? matches.indexOf(before.constFirst()) : -1;
    // Wraps at both ends. Of 5 matches, forward from 4 gives 5 % 5 = 0, and back from 0 gives 4 %
    // 5 = 4; adding count first keeps the left side from being -1, whose remainder in C++ would be
    // negative.
    if (current >= 0)
        target = forward ? (current + 1) % count : (current + count - 1) % count;
    matches.at(target)->setSelected(true);
    showSelection();
    // target counts from 0 and the text from 1. The description again goes in last, after both
    // numbers.
    m_resultsLabel->setText(tr("Selected item %1 of %2 item(s) matching %3").arg(target + 1).arg(count).arg(description));
}
