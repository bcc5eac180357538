/*
 * Builds a small modal-style editor for one line of text, with a list whose entries are inserted
 * into that line when picked. The list works as a menu: its first entry is a placeholder, and each
 * pick is followed by a return to it. The edited text lives only in the line edit, and the caller
 * reads it through text() after the dialog closes.
 */
#include "panes/metainfotextdialog.h"

#include "core/ui/helptopic.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "io/metainfovariables.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

MetaInfoTextDialog::MetaInfoTextDialog(QWidget *parent, const QString &text, bool withFileVariables)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MetaInfoTextDialog"));
    setWindowTitle(tr("Meta Information"));
    setMinimumWidth(600);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    auto *textRow = new QHBoxLayout;
    textRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    QSizePolicy textPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    textPolicy.setHorizontalStretch(1);
    m_textEdit->setSizePolicy(textPolicy);
    m_textEdit->setToolTip(tr("Meta information to display. Select from the 'Insert' list to add variables which "
                              "will be substituted with the appropriate values. Click 'Help' for details."));
    textRow->addWidget(m_textEdit);
    m_cleaPushButton = new QPushButton(tr("Clear"), this);
    m_cleaPushButton->setObjectName(QStringLiteral("m_cleaPushButton"));
    m_cleaPushButton->setToolTip(tr("Clear the text."));
    textRow->addWidget(m_cleaPushButton);
    form->addRow(textRow);
    auto *label = new QLabel(tr("Insert:"), this);
    label->setObjectName(QStringLiteral("label"));
    m_metaInfoComboBox = new QComboBox(this);
    m_metaInfoComboBox->setObjectName(QStringLiteral("m_metaInfoComboBox"));
    QSizePolicy comboPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(1);
    m_metaInfoComboBox->setSizePolicy(comboPolicy);
    m_metaInfoComboBox->setToolTip(tr("Select an item of meta information to add."));
    form->addRow(label, m_metaInfoComboBox);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    buttons->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(buttons);
    // Tab order follows the visual order: text, Clear, variable list, buttons.
    setTabOrder(m_textEdit, m_cleaPushButton);
    setTabOrder(m_cleaPushButton, m_metaInfoComboBox);
    setTabOrder(m_metaInfoComboBox, buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    installWheelFilter(m_metaInfoComboBox);
    m_textEdit->setText(text);
    // The placeholder must stay at index 0, since onVariableSelected treats that index as nothing
    // picked and returns to it after each insertion.
    m_metaInfoComboBox->addItem(tr("<select>"));
    m_metaInfoComboBox->addItems(metaInfoVariableNames(withFileVariables));
    connect(m_cleaPushButton, &QPushButton::clicked, this, &MetaInfoTextDialog::onClearClicked);
    // Connected after the list is filled, because adding the first item moves the current index
    // from -1 to 0 and emits this signal.
    connect(m_metaInfoComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MetaInfoTextDialog::onVariableSelected);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &MetaInfoTextDialog::onHelpRequested);
}

// Returns the line edit's present content whether the dialog was accepted or cancelled, so the
// caller must check the dialog's result before storing it.
QString MetaInfoTextDialog::text() const
{
    return m_textEdit->text();
}

void MetaInfoTextDialog::onVariableSelected()
{
    // Index 0 is the placeholder and -1 means no current item; neither has a variable to insert.
    // This also ends the nested call caused by the reset at the end of this slot.
    if (m_metaInfoComboBox->currentIndex() <= 0)
        return;
    {
        // Keeps the line edit from emitting its change signals for this insertion; the block ends
        // with the scope, before the focus moves.
        SignalBlockerList blocker(m_textEdit);
        // Inserts at the cursor and replaces selected text, if there is some.
        m_textEdit->insert(m_metaInfoComboBox->currentText());
    }
    // Lets the user go on typing right after the inserted variable.
    m_textEdit->setFocus(Qt::OtherFocusReason);
    // The signal fires only when the index changes, so without this reset the same variable could
    // not be picked twice in a row. Picking entry 3 inserts its text, then the change from 3 to 0
    // calls the slot again, which returns at once.
    m_metaInfoComboBox->setCurrentIndex(0);
}

void MetaInfoTextDialog::onClearClicked()
{
    m_textEdit->clear();
}

void MetaInfoTextDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Meta_info"), this);
}
