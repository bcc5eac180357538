#pragma once

#include "panes/itemwidget.h"

#include <QList>
#include <QPointer>

class ColorButton;
class ParameterWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class Transform;
class TransformNode;

// The pane of a transform item: one editor per option of its transform, made by
// the option's kind, wired into the delayed processing; the key or duplicate
// explorer where the transform has one; the highlighting of changed cells or the
// colours of verification results; and the export of the result to a file. An
// edited option turns here into a stale item and a restarted processing delay, and
// the automatic run starts here.
class TransformItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    TransformItemWidget(QWidget *parent, TransformNode *node);
    ~TransformItemWidget() override;

    // Builds the exploration row and the editors; run once by the constructor.
    void createParameterWidgets();
    // The editor of the option with that key, or null.
    ParameterWidget *parameterWidget(const QString &key) const;
    QList<ParameterWidget *> parameterWidgets() const { return m_editors; }
    // Enables each editor by the transform's option states.
    void updateParameterStates();
    // Script editors show Evaluate only while automatic running is on.
    void updateScriptEditors();

    void nodeUpdated(Node *) override {}
    void updateStyle() override;
    void updateToolTips() override;

public slots:
    void onProcessChanges() override;

protected slots:
    void onProcessSelected() override;
    void onClickedExport();
    void onParameterChange(bool startTimer);
    void onProcessNow();
    void onParameterInteraction();
    void onCompareToggled();
    void onPrevChange();
    void onNextChange();
    void onChangeMessage(const QString &message);
    void onChangeColorChanged(const QColor &color);
    void onExploreKeys();
    void onExploreDuplicates();
    void onShowExploreKeysTip();
    void onShowDuplicatesKeyTip();
    void onVerifyFailErrorColorChanged(const QColor &color);
    void onVerifyFailWarningColorChanged(const QColor &color);
    void onVerifyFailInfoColorChanged(const QColor &color);

protected:
    void optionChanged(bool startTimer) override;
    void updateButtons() override;
    void showEvent(QShowEvent *event) override;

private:
    Transform *transform() const;
    QPushButton *addExplorationRow(const QString &text, const QString &toolTip);
    void addParameterWidget(ParameterWidget *editor);
    void warnJavascriptDecimalOnce();
    void buildCompareRow();
    void buildVerifyColorRow();
    // After an explorer wrote options back: the editors show them and the item is
    // stale.
    void afterOptionsWrittenBack();

    QPointer<TransformNode> m_transformNode;
    QToolButton *m_exportButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QList<ParameterWidget *> m_editors; // children of the pane
    QCheckBox *m_compareCheck = nullptr;
    QToolButton *m_prevChangeButton = nullptr;
    QToolButton *m_nextChangeButton = nullptr;
    QLabel *m_changeMessageLabel = nullptr;
    QLabel *m_changesColorLabel = nullptr;
    ColorButton *m_changesColorButton = nullptr;
    ColorButton *m_verifyErrorColorButton = nullptr;
    ColorButton *m_verifyWarningColorButton = nullptr;
    ColorButton *m_verifyInfoColorButton = nullptr;
    QPushButton *m_exploreKeysButton = nullptr;
    QPushButton *m_exploreDuplicatesButton = nullptr;
};
