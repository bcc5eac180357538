#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

// Asks for one worksheet of a workbook; the caller maps the chosen text back to
// its sheet.
class ExcelWorksheetDialog : public QDialog
{
    Q_OBJECT

public:
    // current outside the items leaves the first one chosen.
    ExcelWorksheetDialog(QWidget *parent, const QStringList &items, const QString &labelSuffix, int current);

    QString sheetName() const;
    QComboBox *comboBox() const { return m_comboBox; }

private:
    QLabel *m_label;
    QComboBox *m_comboBox;
};
