/*
 * Pairs a position list with a button that opens MetaInfoTextDialog, and holds the accepted text
 * in m_text. Both ways of editing go through editText(), and changed() tells the owner to read
 * position() and text() again. m_previousPosition lets a move away from index 0 be told from a
 * move between two other places.
 */
#include "panes/metainfowidget.h"

#include "core/options.h"
#include "core/ui/dialogservice.h"
#include "panes/compactrow.h"
#include "panes/metainfotextdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

MetaInfoWidget::MetaInfoWidget(QWidget *parent, int position, const QString &text, bool withFileVariables)
    : QWidget(parent), m_combo(new QComboBox(this)), m_text(text), m_withFileVariables(withFileVariables)
{
    QHBoxLayout *layout = compactRowLayout(this);
    // position() returns the list index as the value, so the values must run from 0 without gaps.
    for (int value = MetaInfoNotAdded; value <= MetaInfoEveryRow; ++value)
        m_combo->addItem(metaInfoPositionName(value));
    // A position outside the list is ignored, which leaves the first entry current.
    if (position >= 0 && position < m_combo->count())
        m_combo->setCurrentIndex(position);
    setUpRowCombo(m_combo, tr("Choose whether to add meta information and where to display it."));
    layout->addWidget(m_combo);
    m_button = addEllipsisButton(this, m_combo, tr("Edit the meta information to display."));
    m_button->setVisible(m_combo->currentIndex() != MetaInfoNotAdded);
    m_previousPosition = m_combo->currentIndex();
    // Connected after the initial position is set, so construction neither opens the editor nor
    // emits changed().
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MetaInfoWidget::onShowChanged);
    connect(m_button, &QToolButton::clicked, this, &MetaInfoWidget::onExpandClicked);
}

int MetaInfoWidget::position() const
{
    return m_combo->currentIndex();
}

void MetaInfoWidget::onShowChanged()
{
    const int current = m_combo->currentIndex();
    m_button->setVisible(current != 0);
    QPointer<MetaInfoWidget> self(this);
    // Choosing a place starts with editing the text; the one change() below
    // reports both, so that the pane makes one undo step of them.
    if (m_previousPosition == 0 && current != 0) {
        // The result is not used: cancelling keeps the old text, but the new position stands and
        // is still reported. Going from 0 to 2 opens the editor; going on from 2 to 1 does not.
        editText();
        // The widget may be destroyed while the dialog runs, so no member may be touched before
        // this test.
        if (!self)
            return;
    }
    m_previousPosition = current;
    emit changed();
}

void MetaInfoWidget::onExpandClicked()
{
    if (editText())
        emit changed();
}

bool MetaInfoWidget::editText()
{
    QPointer<MetaInfoWidget> self(this);
    MetaInfoTextDialog dialog(this, m_text, m_withFileVariables);
    const int result = execDialog(&dialog);
    // self is tested before m_text is written, and a cancelled dialog leaves m_text as it was.
    if (!self || result != QDialog::Accepted)
        return false;
    m_text = dialog.text();
    return true;
}
