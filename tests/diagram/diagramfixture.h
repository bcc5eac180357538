#pragma once

#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/undohistory.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// Stands in for the window: automatic running is on unless a test turns it off.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE bool isAutoRunChecked() const { return autoRun; }
    bool autoRun = true;
};

// A diagram shown in a graph pane, with its undo history installed as the host,
// the dialogs answered from a script, preferences in a temporary folder and a
// folder for data files. The history swaps the pane's scene on undo and redo.
class DiagramFixture
{
public:
    DiagramFixture() : scene(new GraphScene), history(scene)
    {
        settings.store()->setProcessingDelay(0.0);
        m_previousHost = setUndoHost(&history);
        pane.setScene(scene);
        pane.resize(900, 600);
        QObject::connect(&history, &UndoHistory::liveSceneChanged, [this](GraphScene *live, GraphScene *) {
            scene = live;
            pane.setScene(live);
            connectWarnings();
        });
        connectWarnings();
    }
    ~DiagramFixture()
    {
        setUndoHost(m_previousHost);
        pane.setScene(nullptr);
        GraphScene *live = history.liveScene();
        history.clear();
        delete live;
    }
    DiagramFixture(const DiagramFixture &) = delete;
    DiagramFixture &operator=(const DiagramFixture &) = delete;

    // A CSV file in the data folder.
    QString csv(const QString &name, const QByteArray &content = "id,name\n1,ann\n2,bob\n")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    QStringList warnings;
    TestSettings settings;
    ScriptedDialogs dialogs;
    MainWindow window;
    QTemporaryDir dir;
    QPointer<GraphScene> scene;
    UndoHistory history;
    GraphPane pane;

private:
    void connectWarnings()
    {
        QObject::connect(scene, &GraphScene::showWarningMessage,
                         [this](const QString &text) { warnings.append(text); });
    }

    UndoHost *m_previousHost = nullptr;
};
