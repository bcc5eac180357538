/*
 * Connects a tree of verification rules to the stored rule set. Loading fills the tree for the
 * columns the source offers and sets aside the stored entries of the others; value() joins the two
 * again, so that storing an edit keeps both. The tree's contentChanged() leads to storing, while
 * its numCheckedChanged() only renews the count label.
 */
#include "parameters/verifyrulesparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "parameters/sourcecolumns.h"
#include "parameters/verifyruleswidget.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/verifyrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString treeStyleSheet()
{
    // The severity choices' margin is set here, once for the tree, rather than on
    // each of them.
    const QString severity = QStringLiteral("QComboBox#severity{margin-right:1px;}");
    // Both style sheets set the same item height; this one also gives the check boxes a border and
    // a check mark of their own.
    if (effectiveUiTheme() == 2) {
        return QStringLiteral("QTreeWidget::indicator:unchecked{border:1px solid silver;}"
                              "QTreeWidget::indicator:checked{border:1px solid silver;image: "
                              "url(:/icons/dark/check.png);}QTreeWidget::item{height:40px;}")
            + severity;
    }
    return QStringLiteral("QTreeWidget::indicator:unchecked{}QTreeWidget::indicator:checked{}"
                          "QTreeWidget::item{height:40px;}")
        + severity;
}

QToolButton *toolButton(const QString &toolTip)
{
    auto *button = new QToolButton;
    button->setToolTip(toolTip);
    return button;
}

} // namespace

VerifyRulesParameterWidget::VerifyRulesParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent),
      ParameterWidget(parameter),
      m_expandButton(toolButton(QStringLiteral("Expand all."))),
      m_collapseButton(toolButton(QStringLiteral("Collapse so that rules are hidden."))),
      m_uncheckButton(toolButton(QStringLiteral("Uncheck all."))),
      m_countLabel(new QLabel),
      m_tree(new VerifyRulesWidget)
{
    // The buttons, the label and the tree were made without a parent; this layout makes them
    // children of the widget, which then owns them.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *tools = new QHBoxLayout;
    tools->addWidget(m_expandButton);
    tools->addWidget(m_collapseButton);
    tools->addWidget(m_uncheckButton);
    tools->addStretch();
    tools->addWidget(m_countLabel);
    m_countLabel->setToolTip(QStringLiteral("The total number of dataset and column rules active."));
    layout->addLayout(tools);
    layout->addWidget(m_tree);
    // Also sets the tree's style sheet, so the buttons and the tree must exist by now.
    updateIcons();
    onUpdateLabel(0);

    loadFromParameter();

    connect(m_expandButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onExpandAll);
    connect(m_collapseButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onCollapseAll);
    connect(m_uncheckButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onUncheckAll);
    connect(m_tree, &VerifyRulesWidget::contentChanged, this, &VerifyRulesParameterWidget::onChanged);
    connect(m_tree, &VerifyRulesWidget::userInteraction, this, &VerifyRulesParameterWidget::userInteraction);
    connect(m_tree, &VerifyRulesWidget::numCheckedChanged, this, &VerifyRulesParameterWidget::onUpdateLabel);
}

void VerifyRulesParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    UpdateBlocker blocker(this);
    // Filling the tree must not look like an edit, which would store the rules while they are
    // being loaded. The tree's count signal is blocked too, so the label is set by hand at the
    // end.
    SignalBlockerList signalBlocker(this);
    signalBlocker.add(m_tree);

    const SourceColumns columns(parameter());
    m_tree->setRules(columns.refs(), columns.names(), columns.examples(), parameter()->verifyRules());

    const QSet<ColumnRef> shown(columns.refs().cbegin(), columns.refs().cend());
    // Emptied first, or loading again would add the same entries twice.
    m_unshownColumns.clear();
    // Item 1 of the stored list holds the column entries, each a list that starts with its column
    // reference. With entries for A, B and C and a source offering A and C, the entry of B is set
    // aside; value() then gives A and C from the tree, followed by B.
    const QVariantList stored = parameter()->value().toList();
    for (const QVariant &column : stored.value(1).toList()) {
        if (!shown.contains(ColumnRef::fromVariant(column.toList().value(0))))
            m_unshownColumns.append(column);
    }

    // Expanding and collapsing change no rule, so those two buttons stay enabled.
    const bool editable = !columns.isEmpty();
    m_tree->setEnabled(editable);
    m_uncheckButton->setEnabled(editable);
    onUpdateLabel(m_tree->checkedCount());
}

bool VerifyRulesParameterWidget::isPopupVisible() const
{
    return m_tree->isPopupVisible();
}

void VerifyRulesParameterWidget::updateIcons()
{
    m_expandButton->setIcon(themedIcon(QStringLiteral("expand-tree@2x.png")));
    m_collapseButton->setIcon(themedIcon(QStringLiteral("contract-tree@2x.png")));
    m_uncheckButton->setIcon(themedIcon(QStringLiteral("uncheck@2x.png")));
    m_tree->setStyleSheet(treeStyleSheet());
}

QVariant VerifyRulesParameterWidget::value() const
{
    QVariantList rules = m_tree->rulesVariant().toList();
    // The entries belong in the column list at index 1, so they are added only when the tree's
    // value has both of its parts.
    if (!m_unshownColumns.isEmpty() && rules.size() == 2)
        rules[1] = QVariant(rules.at(1).toList() + m_unshownColumns);
    return rules;
}

void VerifyRulesParameterWidget::onChanged()
{
    // Stored before the signal, so that a listener finds the new rules in the parameter.
    saveToParameter();
    emit parameterValueChanged(true);
}

void VerifyRulesParameterWidget::onExpandAll()
{
    m_tree->expandAll();
}

void VerifyRulesParameterWidget::onCollapseAll()
{
    m_tree->collapseToColumns();
}

void VerifyRulesParameterWidget::onUncheckAll()
{
    // Unlike in loadFromParameter(), the tree's signals are left unblocked, so that what it
    // reports still reaches onChanged() and the label.
    UpdateBlocker blocker(this);
    m_tree->uncheckAll();
}

void VerifyRulesParameterWidget::onUpdateLabel(int numChecked)
{
    // Gives "1 rule checked", but "0 rules checked" and "2 rules checked".
    m_countLabel->setText(QStringLiteral("%1 %2 checked").arg(numChecked).arg(numChecked == 1 ? "rule" : "rules"));
}
