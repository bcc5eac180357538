#pragma once

#include "io/schema.h"

#include <QWidget>

class InputNode;
class QComboBox;
class QToolButton;

// The "Use schema:" row of an input: No or Yes, with an ellipsis button that edits
// the schema. It keeps its own copy of the input's schema and reports a change of
// it; choosing Yes for an input without a schema opens the editor at once.
class SchemaWidget : public QWidget
{
    Q_OBJECT

public:
    SchemaWidget(QWidget *parent, InputNode *node);

    Schema schema() const { return m_schema; }
    QComboBox *comboBox() const { return m_combo; }
    QToolButton *editButton() const { return m_button; }

signals:
    void changed();

protected slots:
    void onShowChanged();
    void onExpandClicked();

private:
    // Runs the editor; true when it was accepted with another schema.
    bool editSchema();

    QComboBox *m_combo;
    QToolButton *m_button;
    InputNode *m_node;
    Schema m_schema;
};
