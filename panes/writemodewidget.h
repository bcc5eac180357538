#pragma once

#include <QWidget>

class QComboBox;
class WriteModeComboBox;

// How an output file is written: Disabled, Overwrite, Append or New, and for an
// Excel output in Overwrite mode whether the whole workbook ("File") or only the
// named sheet ("Sheet") is replaced. It only reports changes; the output pane
// stores them. Each combo's index is its value.
class WriteModeWidget : public QWidget
{
    Q_OBJECT
public:
    WriteModeWidget(QWidget *parent, int writeMode, int excelOverwriteMode, bool isExcel);

    int writeMode() const;
    int excelOverwriteMode() const;
    // Emits nothing.
    void setExcel(bool isExcel);

    WriteModeComboBox *writeModeComboBox() const { return m_writeMode; }
    QComboBox *overwriteComboBox() const { return m_overwrite; }

signals:
    void writeModeChanged();
    void excelOverwriteModeChanged();

protected slots:
    void onWriteModeChanged();

private:
    void updateVisibility();

    WriteModeComboBox *m_writeMode;
    QComboBox *m_overwrite;
    bool m_isExcel;
};
