#pragma once

#include <QToolButton>

// A borderless "?" button that opens a topic of the help; the owner sets its icon.
class HelpButton : public QToolButton
{
    Q_OBJECT
public:
    HelpButton(QWidget *parent, const QString &helpTopic);

    QString helpTopic() const { return m_helpTopic; }

public slots:
    void onClicked();

private:
    QString m_helpTopic;
};
