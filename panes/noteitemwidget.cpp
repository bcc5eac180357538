/*
 * Shows a note's comment, arrow and color as option rows and writes each edit back to the node.
 * The constructor loads the controls from the note and then connects them, so later changes reach
 * one slot per option. Each slot opens an UndoGuard, updates the note and calls optionChanged(),
 * which emits the signals for the owner. Comment edits arrive through a delayed signal, so pending
 * text has to be flushed before the note's comment is relied on.
 */
#include "panes/noteitemwidget.h"

#include "core/options.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "graph/notenode.h"
#include "graph/scenecolors.h"
#include "graph/undoguard.h"
#include "widgets/colorcombobox.h"
#include "widgets/delayededitplaintextedit.h"
#include "widgets/headerlabel.h"

#include <QComboBox>

NoteItemWidget::NoteItemWidget(QWidget *parent, NoteNode *note) : ItemWidget(parent, note), m_note(note)
{
    // The note's options are all there is to show.
    setViewButtonsEnabled(false);

    m_textEdit = new DelayedEditPlainTextEdit(this, note->comment());
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    m_textEdit->setMinimumHeight(200);
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(1);
    expanding.setVerticalStretch(1);
    m_textEdit->setSizePolicy(expanding);
    // Tab moves on to the next control instead of putting a tab character in the comment.
    m_textEdit->setTabChangesFocus(true);
    m_textEdit->setToolTip(tr("Add a useful comment for a colleague or your future self."));
    addOptionRow(QString(), m_textEdit);
    connect(m_textEdit, &DelayedEditPlainTextEdit::delayedEditTextChanged, this, &NoteItemWidget::onCommentChanged);

    m_arrowCombo = new QComboBox(this);
    m_arrowCombo->setObjectName(QStringLiteral("m_arrowCombo"));
    m_arrowCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The direction is stored as item data beside its name, so the order of the list need not
    // match the numeric values.
    for (int direction : arrowDirectionValues())
        m_arrowCombo->addItem(arrowDirectionName(direction), direction);
    const int arrowIndex = m_arrowCombo->findData(note->arrow());
    // findData gives -1 for a direction that is not listed; the list then stays on its first entry
    // and the note keeps its own value.
    if (arrowIndex >= 0) {
        SignalBlockerList blocker(m_arrowCombo);
        m_arrowCombo->setCurrentIndex(arrowIndex);
    }
    m_arrowCombo->setToolTip(tr("Set arrow status and direction."));
    addOptionRow(tr("Arrow:"), m_arrowCombo);
    installWheelFilter(m_arrowCombo);
    // Connected only now, so filling the list and showing the note's arrow do not run
    // onArrowChanged and write to the note.
    connect(m_arrowCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NoteItemWidget::onArrowChanged);

    m_colorCombo = new ColorComboBox(this, NoteNode::namedColors());
    m_colorCombo->setObjectName(QStringLiteral("m_colorCombo"));
    m_colorCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    {
        // Showing the stored color is not an edit, so the list's signals are held back while it is
        // set.
        SignalBlockerList blocker(m_colorCombo);
        m_colorCombo->setCurrentColor(note->color());
    }
    m_colorCombo->setToolTip(tr("Set background color. Set the text and border color in 'Preferences>Colors'."));
    addOptionRow(tr("Color:"), m_colorCombo);
    installWheelFilter(m_colorCombo);
    connect(m_colorCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NoteItemWidget::onColorChanged);

    // Uses the same policy as the comment box, so that the options area can stretch along with it.
    setOptionsAreaPolicy(expanding);
    updateOptionRows(true);
    updateStyle();
}

NoteItemWidget::~NoteItemWidget()
{
    // Text still being typed is kept; by the time the children go, this pane's
    // slots are gone.
    if (m_textEdit->hasPendingEdit())
        m_textEdit->flush();
}

void NoteItemWidget::flushPendingEdits()
{
    // The base class flushes its own edits first, then the comment still waiting in the text box
    // is delivered.
    ItemWidget::flushPendingEdits();
    m_textEdit->flush();
}

void NoteItemWidget::onCommentChanged()
{
    if (!m_note)
        return;
    // The guard is made before the note changes and lives to the end of the slot, so both the
    // change and the signals from optionChanged() fall within its scope. The other two slots keep
    // the same order.
    UndoGuard guard(tr("comment changed"));
    m_note->setComment(m_textEdit->toPlainText());
    optionChanged(true);
}

void NoteItemWidget::onArrowChanged()
{
    if (!m_note)
        return;
    UndoGuard guard(changeText(m_arrowCombo));
    // Takes the direction from the item's data, not from its row number.
    m_note->setArrow(m_arrowCombo->currentData().toInt());
    optionChanged(true);
}

void NoteItemWidget::onColorChanged()
{
    if (!m_note)
        return;
    UndoGuard guard(changeText(m_colorCombo));
    const QColor color = m_colorCombo->currentColor();
    // The header is given the picked color directly, so it does not depend on the note having been
    // updated yet; the text and border colors come from the scene's color roles.
    m_headerLabel->setColors(color, sceneColor(m_note, ColorRoleNoteText, true),
                             sceneColor(m_note, ColorRoleNoteBorder, true));
    m_note->setColor(color);
    m_note->update();
    optionChanged(true);
}

// The flag is ignored, so every option takes the same path: an arrow or color change emits
// nodeCommentChanged just as a comment change does, followed by changeNeedsSave.
void NoteItemWidget::optionChanged(bool)
{
    // A note is never stale and never processed: only the document changed.
    emit nodeCommentChanged(m_note);
    emit changeNeedsSave();
}
