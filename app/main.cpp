#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Results that follow hash order must repeat from run to run.
    qSetGlobalQHashSeed(0);
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "Quarrow " << versionString() << '\n';
    return 0;
}
