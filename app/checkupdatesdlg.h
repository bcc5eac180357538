#pragma once

#include <QDialog>

class QLabel;

// The small "Checking for Updates" window shown while the update service is asked,
// and again briefly to say that the version in use is the latest.
class CheckUpdatesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CheckUpdatesDlg(QWidget *parent);

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_icon;
    QLabel *m_label;
};
