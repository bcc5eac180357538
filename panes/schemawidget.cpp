#include "panes/schemawidget.h"

#include "core/ui/dialogservice.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/widgethelpers.h"
#include "io/inputnode.h"
#include "panes/schemadialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

SchemaWidget::SchemaWidget(QWidget *parent, InputNode *node)
    : QWidget(parent), m_combo(new QComboBox(this)), m_button(new QToolButton(this)), m_node(node),
      m_schema(node ? node->schema() : Schema())
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    m_combo->addItems({tr("No"), tr("Yes")});
    m_combo->setCurrentIndex(m_schema.inUse ? 1 : 0);
    m_combo->setToolTip(
        tr("Use a schema to manage what happens if columns are added, removed or change position in the input."));
    QSizePolicy comboPolicy = m_combo->sizePolicy();
    comboPolicy.setHorizontalStretch(1);
    m_combo->setSizePolicy(comboPolicy);
    installWheelFilter(m_combo);
    layout->addWidget(m_combo);
    m_button->setText(QString(QChar(0x2026)));
    m_button->setToolTip(tr("Edit the input schema."));
    m_button->setMaximumHeight(sizeHintHeight(m_combo));
    layout->addWidget(m_button);
    m_button->setVisible(m_combo->currentIndex() == 1);
    m_schema.inUse = m_combo->currentIndex() == 1;
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SchemaWidget::onShowChanged);
    connect(m_button, &QToolButton::clicked, this, &SchemaWidget::onExpandClicked);
}

void SchemaWidget::onShowChanged()
{
    QPointer<SchemaWidget> self(this);
    const bool yes = m_combo->currentIndex() == 1;
    m_button->setVisible(yes);
    if (!m_schema.inUse && yes) {
        // Choosing Yes starts with editing; a schema left without names (or a
        // cancelled editor) keeps the option at No, and one change() reports it all.
        editSchema();
        if (!self)
            return;
        if (!m_schema.inUse) {
            {
                SignalBlockerList blocker(m_combo);
                m_combo->setCurrentIndex(0);
            }
            m_button->setVisible(false);
            return;
        }
    }
    m_schema.inUse = m_combo->currentIndex() == 1;
    emit changed();
}

void SchemaWidget::onExpandClicked()
{
    QPointer<SchemaWidget> self(this);
    const bool changedSchema = editSchema();
    if (!self)
        return;
    if (!m_schema.inUse && m_combo->currentIndex() != 0) {
        // Setting No reports the change itself.
        m_combo->setCurrentIndex(0);
        return;
    }
    if (changedSchema)
        emit changed();
}

bool SchemaWidget::editSchema()
{
    QPointer<SchemaWidget> self(this);
    const QStringList inputColumns =
        m_node && m_node->isProcessed() ? m_node->inputColumnNames() : QStringList();
    SchemaDialog dialog(this, m_schema, inputColumns);
    const int result = execDialog(&dialog);
    if (!self || result != QDialog::Accepted)
        return false;
    const Schema edited = dialog.schema();
    if (edited == m_schema)
        return false;
    m_schema = edited;
    return true;
}
