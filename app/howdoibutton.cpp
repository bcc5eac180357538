/*
 * Turns a text file of questions into a pop-up menu of help topics. The constructor reads the file
 * into a list, which keeps the order, and a map from question to topic. entries() joins the two
 * for makeMenu(), which stores each topic in its action's data, where onMenuItemSelected() finds
 * it again.
 */
#include "app/howdoibutton.h"

#include "core/ui/helptopic.h"
#include "core/ui/uihelpers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTextStream>

HowDoIButton::HowDoIButton(QWidget *parent) : QPushButton(parent)
{
    setText(QStringLiteral("How Do I?"));
    setToolTip(QStringLiteral("Click to show answers to common questions."));
    setFocusPolicy(Qt::NoFocus);
    updateIcon();
    connect(this, &QPushButton::clicked, this, &HowDoIButton::onClick);
    readList(QDir(helpFilePath()).filePath(QStringLiteral("howdoi.txt")), &m_questions, &m_topics);
}

// Adds to both containers without clearing them; a file that cannot be opened leaves them as they
// are.
void HowDoIButton::readList(const QString &path, QStringList *questions, QMap<QString, QString> *topics)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('^'));
        if (fields.size() != 3)
            continue;
        const QString platform = fields.at(0).trimmed().toLower();
        if (platform != QLatin1String("win") && platform != QLatin1String("all"))
            continue;
        const QString question = fields.at(1).trimmed();
        questions->append(question);
        topics->insert(question, fields.at(2).trimmed());
    }
}

QList<QPair<QString, QString>> HowDoIButton::entries() const
{
    QList<QPair<QString, QString>> list;
    for (const QString &question : m_questions) {
        const QString topic = m_topics.value(question);
        // A line such as "all^Question^" has its three fields but no topic, and is left out of the
        // menu.
        if (!topic.isEmpty())
            list.append({question, topic});
    }
    return list;
}

void HowDoIButton::updateIcon()
{
    setIcon(themedIcon(QStringLiteral("menu_button_arrow.png")));
}

std::unique_ptr<QMenu> HowDoIButton::makeMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const QIcon icon = themedIcon(QStringLiteral("question-mark-button@2x.png"));
    for (const auto &entry : entries()) {
        QAction *action = menu->addAction(icon, entry.first);
        action->setData(entry.second);
        connect(action, &QAction::triggered, this, &HowDoIButton::onMenuItemSelected);
    }
    return menu;
}

void HowDoIButton::onClick()
{
    // exec() returns once the menu has closed; the temporary that owns the menu lives until then.
    makeMenu()->exec(mapToGlobal(rect().bottomLeft()));
}

void HowDoIButton::onMenuItemSelected()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        showHelpTopic(action->data().toString(), this);
}
