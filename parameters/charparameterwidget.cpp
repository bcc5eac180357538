/*
 * Edits a single-character option through a combo box with two common characters and a free field
 * for others. Loading fills both controls with their signals blocked; a user's change in either is
 * saved to the option, moves the focus to the field if it is in use, and is then announced.
 * value() takes the character from the combo box or, for <Other>, from the field.
 */
#include "parameters/charparameterwidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/highlightemptylineedit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>

namespace {

// These are the combo box's indexes, so they must match the order in which its items are added.
enum CharChoice { Zeros = 0, Spaces = 1, Other = 2 };

} // namespace

CharParameterWidget::CharParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter), m_combo(new QComboBox(this)),
      m_field(new HighlightEmptyLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->addItems({QStringLiteral("Zeros"), QStringLiteral("Spaces"), QStringLiteral("<Other>")});
    installWheelFilter(m_combo);
    layout->addWidget(m_combo);

    m_field->setMaxLength(1);
    m_field->setMaximumWidth(3 * fontMetrics().horizontalAdvance(QStringLiteral("X")));
    // A typed character replaces the one there.
    m_field->setSelectAllOnKeyPress(true);
    m_field->setToolTip(QStringLiteral("Type any single character."));
    m_field->hide();
    layout->addWidget(m_field);

    loadFromParameter();
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CharParameterWidget::onComboChanged);
    // textEdited fires for typing but not for setText(), so filling the field from code is not
    // taken for an edit.
    connect(m_field, &QLineEdit::textEdited, this, &CharParameterWidget::onChanged);
}

void CharParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker(this);
    blocker.add(m_combo);
    blocker.add(m_field);
    const QChar c = parameter()->toChar();
    // '0' selects Zeros and ' ' selects Spaces; 'x' and also a null character select <Other>, the
    // latter with an empty field.
    m_combo->setCurrentIndex(c == QLatin1Char('0') ? Zeros : c == QLatin1Char(' ') ? Spaces : Other);
    // The field is filled even while hidden. After loading '0', choosing <Other> therefore still
    // gives '0' until another character is typed.
    m_field->setText(c.isNull() ? QString() : QString(c));
    m_field->setVisible(m_combo->currentIndex() >= Other);
    if (!parameter()->toolTip().isEmpty())
        m_combo->setToolTip(parameter()->toolTip());
}

bool CharParameterWidget::isPopupVisible() const
{
    return m_combo->view() && m_combo->view()->isVisible();
}

QVariant CharParameterWidget::value() const
{
    switch (m_combo->currentIndex()) {
    case Zeros:
        return QChar(QLatin1Char('0'));
    case Spaces:
        return QChar(QLatin1Char(' '));
    default:
        // An empty field yields a null character, which loads back as <Other> with an empty field.
        return m_field->text().isEmpty() ? QChar() : m_field->text().at(0);
    }
}

void CharParameterWidget::onComboChanged()
{
    // The field must be shown before focusFieldForOther(), as a hidden widget cannot take the
    // focus.
    m_field->setVisible(m_combo->currentIndex() >= Other);
    saveToParameter();
    focusFieldForOther();
    emit parameterValueChanged(true);
}

void CharParameterWidget::onChanged()
{
    saveToParameter();
    focusFieldForOther();
    emit parameterValueChanged(true);
}

void CharParameterWidget::focusFieldForOther()
{
    if (m_combo->currentIndex() > Spaces) {
        // Runs after each edit too, so the character just typed is selected and the next one
        // replaces it despite the maximum length of 1.
        m_field->selectAll();
        m_field->setFocus(Qt::OtherFocusReason);
    }
}
