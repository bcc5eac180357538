#pragma once

#include "core/dataset.h"
#include "tests/settings/testsettings.h"

#include <QString>
#include <QStringList>

namespace golden {
struct TransformCase;
}
using golden::TransformCase;

// What one run of a case gave.
struct CaseResult
{
    // Set when the case could not be run as written (an unknown option key, an
    // input that did not read): a fault of the case, not of the transform.
    QString setupError;
    Dataset table;
    bool failed = false;
    // The summary, warnings, infos and status in the form of messages.txt.
    QStringList messages;
};

// The locale, date formats and preferences a case runs under, for as long as the
// object lives: the preferences live in a file of their own, so no case sees
// another's or the user's.
class CaseEnvironment
{
public:
    explicit CaseEnvironment(const TransformCase &testCase);

private:
    TestSettings m_settings;
};

// Runs the case as the window would after opening a document: input items read the
// CSV files, a transform item is connected below them, its options are set from
// their stored text once its inputs are connected, and the scene runs everything.
CaseResult runCase(const TransformCase &testCase);

// Runs the case through a whole .transform document (inputs, the transform, a CSV
// output) and the quarrow program with -cli -verbose, and compares the file written
// and the exit code with the expected files. Returns what differs, empty when
// nothing does.
QString runCaseOnCommandLine(const TransformCase &testCase);

// messages.txt lines: "summary: ...", one "warning: ..." per warning line, one
// "info: ..." per info line, and "status: error" for a result in error.
QStringList messageLines(const QString &summary, const QStringList &warnings, const QStringList &infos,
                         bool failed);
