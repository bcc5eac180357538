#pragma once

#include "../graph/graphfixture.h"
#include "../settings/testsettings.h"
#include "graph/ionode.h"
#include "io/outputnode.h"
#include "writerfixture.h"

#include <QTemporaryDir>

// An input item as the outputs see it: an alias, a medium and a location.
class FakeInput : public IONode
{
public:
    FakeInput(const QString &alias, const QString &location, int medium = 0, int fileType = 0,
              const QString &sheet = QString())
        : IONode(medium, ~0u, fileType, QString(), alias, location, sheet, 1, QLatin1Char(','),
                 QStringLiteral("UTF-8"))
    {
    }

    Node *clone() const override { return nullptr; }
    QString displayName() const override { return alias(); }
    QColor borderColor(bool) const override { return Qt::black; }
    QColor boxColor(bool) const override { return Qt::white; }
    QColor textColor(bool) const override { return Qt::black; }
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return 0x7fffffff; }
    void process(bool, bool) override {}
    QString description() const override { return QString(); }
    QString helpTopic() const override { return QString(); }
    void prepareProcessing() override {}
    InfoRows specificInfoRows(bool, bool) const override { return {}; }
    InfoRows optionSummary() const override { return {}; }
    QString resultSummary() const override { return QString(); }
    int type() const override { return InputNodeType; }
};

// A diagram with one upstream item holding a table and an output below it, on a
// temporary folder and a temporary preferences store.
class OutputDiagram
{
public:
    explicit OutputDiagram(int fileType = 0, const QString &fileName = QStringLiteral("out.csv"))
    {
        source = diagram.fake("source");
        setTable(awkwardTable());
        output = diagram.add(new OutputNode(fileType, path(fileName), QString(), QStringLiteral("out")));
        diagram.link(source, output);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void setTable(const Dataset &table)
    {
        *source->dataset() = table;
        source->dataset()->assignColumnRefs(source->id());
    }

    // Makes the output stale and processes it, as a run does.
    void run()
    {
        output->setStatus(Node::Stale, false);
        output->process(true, false);
    }

    TestSettings settings;
    QTemporaryDir dir;
    Diagram diagram;
    FakeNode *source = nullptr;
    OutputNode *output = nullptr;
};
