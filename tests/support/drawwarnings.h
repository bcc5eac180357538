#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

// Counts Qt's warnings about frames drawn with no room ("qDrawPlainRect: Invalid
// parameters" and its kin): a window that draws one at some size prints it again
// and again in a long session. The messages still reach the test's own output.
class DrawWarnings
{
public:
    static void install()
    {
        previous() = qInstallMessageHandler(&DrawWarnings::handle);
    }
    static int count() { return counter().load(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("qDraw"))
            && message.contains(QLatin1String("Invalid parameters")))
            ++counter();
        if (QtMessageHandler handler = previous())
            handler(type, context, message);
    }
    static std::atomic<int> &counter()
    {
        static std::atomic<int> value{0};
        return value;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};
