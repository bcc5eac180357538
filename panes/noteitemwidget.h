#pragma once

#include "panes/itemwidget.h"

#include <QPointer>

class ColorComboBox;
class DelayedEditPlainTextEdit;
class NoteNode;
class QComboBox;

// The pane of a note on the canvas: its text, arrow and background colour. A note
// holds no data, so there are no tabs; every edit is one undo step and marks the
// document modified, and nothing is ever processed.
class NoteItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    NoteItemWidget(QWidget *parent, NoteNode *note);
    ~NoteItemWidget() override;

    void flushPendingEdits() override;
    void nodeUpdated(Node *) override {}
    void updateToolTips() override {}

public slots:
    void onProcessChanges() override {}

protected slots:
    void onProcessSelected() override {}
    void onCommentChanged();
    void onArrowChanged();
    void onColorChanged();

protected:
    void optionChanged(bool startTimer) override;
    void updateButtons() override {}

private:
    QPointer<NoteNode> m_note;
    DelayedEditPlainTextEdit *m_textEdit;
    QComboBox *m_arrowCombo;
    ColorComboBox *m_colorCombo;
};
