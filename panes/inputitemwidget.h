/*
 * Declares the pane that connects the controls of an input item to its InputNode. A control's
 * signal reaches a slot, the slot writes to the node, and the overrides of ItemWidget's hooks take
 * care of stale marking, running and refreshing. The controls are children of the pane and are
 * freed with it by Qt.
 */
#pragma once

#include "panes/itemwidget.h"

class BrowseFileWidget;
class DelayedEditLineEdit;
class DelimWidget;
class FixedWidthAutoManualWidget;
class InputNode;
class MetaInfoWidget;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;
class SchemaWidget;

// The editing pane of an input item: the file (or clipboard) it reads, the file
// type and every option of that type, each edit one undo step that makes the item
// stale; a new path is read at once while automatic running is on. Rows of options
// that do not apply to the file type are hidden.
class InputItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    InputItemWidget(QWidget *parent, InputNode *node);
    ~InputItemWidget() override;

    void refresh() override;
    // A node update changes nothing by itself; the pane reads the node again in refresh.
    void nodeUpdated(Node *) override {}
    void updateToolTips() override;
    void flushPendingEdits() override;

public slots:
    void onProcessChanges() override;

protected slots:
    void onClickedRunButton() override;
    void onProcessSelected() override;
    void onClickedImportFromClipboard();
    void onPathChanged();
    void onFileTypeChanged();
    void onDelimiterChanged();
    void onToggledIgnoreRepeatedDelim();
    void onQuotingChanged();
    void onFixedWidthAutoManualChanged();
    void onFixedWidthSetManualCols();
    void onEncodingChanged();
    void onClickedEditInput();
    void onClickedShowOutputFolder();
    void onToggledHasHeader(bool hasHeader);
    void onToggledTrimWhitespace(bool trim);
    void onToggledSimplifyWhitespace(bool simplify);
    void onToggledIgnoreEmptyRows(bool ignore);
    void onToggledIgnoreEmptyCols(bool ignore);
    void onToggledIgnoreHiddenExcelCols(bool ignore);
    void onToggledIgnoreHiddenExcelRows(bool ignore);
    void onLongWideChanged();
    void onToggledWatch(bool watch);
    void onIgnoreRowsChanged(int value);
    void onMetaInfoChanged();
    void onSchemaChanged();
    void onAliasEdited();
    void onShowWideLongTip();

protected:
    // Marks the item stale in either case; startTimer only says whether an automatic run may
    // follow.
    void optionChanged(bool startTimer) override;
    void updateButtons() override;
    void showEvent(QShowEvent *event) override;

private:
    void updateOptionStates();
    // Returns true only if different widths were stored. The pane may have been destroyed by the
    // time it returns, so callers keep a QPointer to it.
    bool editFixedWidths();
    // Changes the combo alone and emits nothing; the node is left to the caller.
    void selectFileType(int type);
    // The slot may be null, in which case the caller connects the returned box.
    QCheckBox *addCheckRow(const QString &text, bool checked, const QString &toolTip,
                           void (InputItemWidget::*slot)(bool));

    // Set by the constructor and cleared in the destructor, but not deleted there. Slots test it
    // before use.
    InputNode *m_node;
    // Null for a clipboard item, as are the watch box, the alias field and the edit and folder
    // buttons.
    BrowseFileWidget *m_pathEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QCheckBox *m_watchCheckBox = nullptr;
    DelimWidget *m_delimWidget = nullptr;
    QCheckBox *m_repeatedDelimCheckBox = nullptr;
    QComboBox *m_quotingCombo = nullptr;
    FixedWidthAutoManualWidget *m_fixedWidthWidget = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    QCheckBox *m_trimCheckBox = nullptr;
    QCheckBox *m_simplifyCheckBox = nullptr;
    QComboBox *m_longWideCombo = nullptr;
    QCheckBox *m_headerCheckBox = nullptr;
    QSpinBox *m_ignoreRowsSpinBox = nullptr;
    QCheckBox *m_emptyRowsCheckBox = nullptr;
    QCheckBox *m_emptyColsCheckBox = nullptr;
    QCheckBox *m_hiddenColsCheckBox = nullptr;
    QCheckBox *m_hiddenRowsCheckBox = nullptr;
    // Null for a file item, and hidden while automatic running is on.
    QToolButton *m_importClipboardButton = nullptr;
    MetaInfoWidget *m_metaInfoWidget = nullptr;
    SchemaWidget *m_schemaWidget = nullptr;
    // Reports edits with a delay; the destructor and flushPendingEdits push out what is still
    // waiting.
    DelayedEditLineEdit *m_aliasEdit = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_folderButton = nullptr;
};
