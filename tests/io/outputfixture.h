#pragma once

#include "../graph/graphfixture.h"
#include "../graph/nodestub.h"
#include "../settings/testsettings.h"
#include "io/ionode.h"
#include "io/outputnode.h"
#include "writerfixture.h"

#include <QTemporaryDir>

// An input item as the outputs see it: an alias, a medium and a location.
class FakeInput : public NodeStub<IONode>
{
public:
    FakeInput(const QString &alias, const QString &location, int medium = 0, int fileType = 0,
              const QString &sheet = QString())
        : NodeStub<IONode>(medium, ~0u, fileType, QString(), alias, location, sheet, 1, QLatin1Char(','),
                           QStringLiteral("UTF-8"))
    {
    }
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
