#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QPushButton>
#include <QStringList>

#include <memory>

class QMenu;

// The tool bar's "How Do I?" button: a menu of common questions, each opening the
// help topic that answers it. The questions come from howdoi.txt in the help
// folder, read once when the button is made.
class HowDoIButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HowDoIButton(QWidget *parent);

    // The question and topic of each entry the menu shows, in file order.
    QList<QPair<QString, QString>> entries() const;
    // Sets the icon of the current light or dark appearance again.
    void updateIcon();
    // The menu of the questions, each entry opening its topic.
    std::unique_ptr<QMenu> makeMenu();

    // Questions of the list file's lines "platform^question^topic" in file order,
    // and the topic of each (a question listed twice keeps its last topic).
    static void readList(const QString &path, QStringList *questions, QMap<QString, QString> *topics);

public slots:
    // Shows the menu below the button.
    void onClick();

private slots:
    void onMenuItemSelected();

private:
    QStringList m_questions;
    QMap<QString, QString> m_topics;
};
