#pragma once

#include <QDialog>
#include <QList>

class QComboBox;

// Asks which file type files with an extension the program does not know hold.
class FileExtensionTypeDialog : public QDialog
{
    Q_OBJECT

public:
    FileExtensionTypeDialog(QWidget *parent, const QString &extension, const QList<int> &types);

    int fileType() const;
    QComboBox *comboBox() const { return m_comboBox; }

protected slots:
    void onHelpRequested();

private:
    QComboBox *m_comboBox;
};
