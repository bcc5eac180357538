#pragma once

#include "core/ui/desktopopener.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, the addresses the code asks the desktop to open (web pages, mail,
// local files) are recorded instead of opened.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(const QStringList &schemes = {QStringLiteral("file"), QStringLiteral("http"),
                                                       QStringLiteral("https"), QStringLiteral("mailto")})
        : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            setDesktopUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override
    {
        for (const QString &scheme : m_schemes)
            unsetDesktopUrlHandler(scheme);
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }

private:
    QStringList m_schemes;
};
