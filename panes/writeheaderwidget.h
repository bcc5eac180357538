#pragma once

#include <QWidget>

class QCheckBox;

// Whether an output writes its header row and, in Append mode, only into an empty
// file (or sheet). It only reports changes; the output pane stores them.
class WriteHeaderWidget : public QWidget
{
    Q_OBJECT
public:
    WriteHeaderWidget(QWidget *parent, int writeMode, bool writeHeader, bool headerOnlyIfEmpty);

    bool writeHeader() const;
    // Kept while the box is hidden.
    bool headerOnlyIfEmpty() const;
    // Emits nothing.
    void setWriteMode(int writeMode);

    QCheckBox *writeHeaderBox() const { return m_writeHeader; }
    QCheckBox *ifEmptyBox() const { return m_ifEmpty; }

signals:
    void changed();

protected slots:
    void onWriteHeaderChecked();
    void onFirstAppendOnlyChecked();

private:
    void updateVisibility();

    int m_writeMode;
    QCheckBox *m_writeHeader;
    QCheckBox *m_ifEmpty;
};
