/*
 * Lets the user find a column by typing part of its name and settles the choice when the focus
 * leaves. The completer works on the combo box's own model, so it follows the items without a
 * copy. Return only moves the focus on, which leads to the same focusOutEvent().
 */
#include "widgets/completercombobox.h"

#include "widgets/columncombodelegate.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

CompleterComboBox::CompleterComboBox(QWidget *parent) : QComboBox(parent)
{
    // Must come first: the completer and the placeholder need the line edit that this creates.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_completer = new QCompleter(model(), this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(m_completer);
    lineEdit()->setPlaceholderText(QStringLiteral("Type column name"));
    m_completer->popup()->setItemDelegate(new ColumnComboDelegate(m_completer->popup()));
}

void CompleterComboBox::focusOutEvent(QFocusEvent *event)
{
    {
        // The combo box would pick an item matching in any case when the editing
        // finishes; the choice below wants the exact name.
        const QSignalBlocker quiet(lineEdit());
        QComboBox::focusOutEvent(event);
    }
    const QString typed = lineEdit()->text();
    // An exact name becomes current. Otherwise the current item stays if there is one and the
    // completer still has a match; failing that, the choice is cleared.
    if (typed != itemText(currentIndex())) {
        const int exact = findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (exact >= 0)
            setCurrentIndex(exact);
        else if (!(m_completer->currentRow() >= 0 && currentIndex() >= 0))
            setCurrentIndex(-1);
    }
    // Emitted at each loss of focus, changed or not, once the index is settled.
    emit finished();
}

void CompleterComboBox::keyPressEvent(QKeyEvent *event)
{
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return)
        focusNextChild();
}
