#pragma once

#include "panes/itemwidget.h"

class BrowseFileWidget;
class DelayedEditLineEdit;
class DelimWidget;
class ExcelColumnFormatsWidget;
class HighlightEmptyLineEdit;
class JsonColumnTypesWidget;
class NodeColumnComboBox;
class OutputNode;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class WriteHeaderWidget;
class WriteModeWidget;

// The editing pane of an output item: where the table is written (one file, or one
// per value of a column), the file type and every option of that type, the write
// mode and header. Each edit is one undo step that makes the item stale; a new path
// is written at once while automatic running is on. Rows of options that do not
// apply are hidden.
class OutputItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    OutputItemWidget(QWidget *parent, OutputNode *node);
    ~OutputItemWidget() override;

    void refresh() override;
    void nodeUpdated(Node *) override {}
    void updateToolTips() override;
    void flushPendingEdits() override;

public slots:
    void onProcessChanges() override;

protected slots:
    void onProcessSelected() override;
    void onOutputSingleOrMultiChanged();
    void onMultiFileColumnComboChanged();
    void onMultiFileConfirmCheckBoxToggled();
    void onPathChanged();
    void onFileTypeChanged();
    void onDelimiterChanged();
    void onQuoteDelimitedChanged();
    void onFileCommentEdited();
    void onLineEndingsChanged();
    void onEncodingChanged();
    void onBOMToggled();
    void onExcelOutputFormatChanged();
    void onExcelOutputFormatSetManual();
    void onUseExcelTemplateToggled();
    void onExcelTemplatePathChanged();
    void onJsonOutputTypeChanged();
    void onJsonOutputTypeSetManual();
    void onWriteModeChanged();
    void onExcelOverwriteModeChanged();
    void onClickedEditOutputFile();
    void onClickedShowOutputFolder();
    void onXmlAboveRootEdited();
    void onXmlRootEdited();
    void onXmlBelowRootEdited();
    void onXmlRowEdited();
    void onHtmlEscapeToggled();
    void onRemoveEmptyToggled();
    void onWriteHeaderChanged();
    void onAliasEdited();
    void onShowAutoOutputTip();

protected:
    void optionChanged(bool startTimer) override;
    void updateButtons() override;
    void showEvent(QShowEvent *event) override;

private:
    void updateOutputTypeOptions();
    void updateFileTypeOptions();
    void refillFilesColumn();
    void selectFileType(int type);
    bool editExcelColumnFormats();
    bool editJsonColumnTypes();
    // Runs the per-column dialog on the upstream columns; true when it changed the
    // node's list.
    template <class Dialog>
    bool editColumnChoices(QList<int> (OutputNode::*current)() const, void (OutputNode::*store)(const QList<int> &));
    QCheckBox *newCheckBox(const QString &text, bool checked, const QString &toolTip);

    OutputNode *m_node;
    QComboBox *m_outputToCombo;
    BrowseFileWidget *m_pathEdit;
    NodeColumnComboBox *m_filesColumnCombo;
    QCheckBox *m_confirmFilesCheckBox;
    QComboBox *m_typeCombo;
    DelimWidget *m_delimWidget;
    QComboBox *m_quotingCombo;
    QComboBox *m_lineEndingsCombo;
    QComboBox *m_encodingCombo;
    QCheckBox *m_bomCheckBox;
    ExcelColumnFormatsWidget *m_excelFormatsWidget;
    QWidget *m_templateRow;
    QCheckBox *m_useTemplateCheckBox;
    BrowseFileWidget *m_templatePathEdit;
    JsonColumnTypesWidget *m_jsonTypesWidget;
    WriteModeWidget *m_writeModeWidget;
    WriteHeaderWidget *m_writeHeaderWidget;
    QCheckBox *m_removeEmptyCheckBox;
    QPlainTextEdit *m_xmlAboveRootEdit;
    HighlightEmptyLineEdit *m_xmlRootEdit;
    QPlainTextEdit *m_xmlBelowRootEdit;
    HighlightEmptyLineEdit *m_xmlRowEdit;
    QCheckBox *m_htmlEscapeCheckBox;
    DelayedEditLineEdit *m_aliasEdit;
    QToolButton *m_editOutputButton = nullptr;
    QToolButton *m_showFolderButton = nullptr;
    bool m_overwriteCheckPending = false;
    QLineEdit *m_fileCommentEdit;
};
