#pragma once

#include <QWidget>

class LogTextEdit;
class QToolButton;

// Under the diagram: the lines that runs and other operations of the diagram
// report, with buttons to clear, select all and copy them.
class LogPane : public QWidget
{
    Q_OBJECT

public:
    explicit LogPane(QWidget *parent = nullptr);

    void appendMessage(const QString &text);
    void clear();
    void updateIcons();
    QSize sizeHint() const override;
    LogTextEdit *textEdit() const { return m_textEdit; }

signals:
    void sizeChange();

public slots:
    void onUpdateCopyStatus(bool on);
    void onUpdateSelectClearStatus();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_clearButton;
    QToolButton *m_selectAllButton;
    QToolButton *m_copyButton;
    LogTextEdit *m_textEdit;
};
