/*
 * Gathers small GUI helpers around two lookups. The main window is found by class name and
 * questioned by method name through Qt's meta-object system, so its header is not needed here;
 * without one the answers fall back to an empty path, false or the application's palette. The
 * effective theme picks the icon directory, from which path, pixmap and icon are built in turn.
 * The message boxes differ only in the severity they hand to askMessage.
 */
#include "core/ui/uihelpers.h"

#include "core/appearance.h"
#include "core/ui/desktopopener.h"
#include "core/ui/dialogservice.h"
#include "core/systeminfo.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QUrl>
#include <QVersionNumber>

#include <atomic>
#include <cmath>

namespace {

// Calls of currentDocumentPath(), from any thread.
std::atomic<quint64> pathReads{0};
const QString CsvMimeType = QStringLiteral("text/csv");
constexpr double TwoPi = 2.0 * M_PI;
}

QMessageBox::StandardButton criticalBox(QWidget *parent, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return askMessage(parent, QMessageBox::Critical, text, buttons, defaultButton);
}

QMessageBox::StandardButton warningBox(QWidget *parent, const QString &text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    return askMessage(parent, QMessageBox::Warning, text, buttons, defaultButton);
}

QMessageBox::StandardButton informationBox(QWidget *parent, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    return askMessage(parent, QMessageBox::Information, text, buttons, defaultButton);
}

QWidget *mainWindow()
{
    // Top-level widgets exist only under a QApplication; with a core or plain GUI application, or
    // none, there is no window to look for.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->inherits("MainWindow"))
            return widget;
    }
    return nullptr;
}

QString currentDocumentPath()
{
    // Counted before the window is looked up, so a call that finds no window and returns an empty
    // path counts too.
    ++pathReads;
    QString path;
    if (QWidget *window = mainWindow())
        QMetaObject::invokeMethod(window, "documentPath", Qt::DirectConnection, Q_RETURN_ARG(QString, path));
    return path;
}

quint64 documentPathReads()
{
    return pathReads;
}

bool isAutoRunOn()
{
    bool on = false;
    if (QWidget *window = mainWindow())
        QMetaObject::invokeMethod(window, "isAutoRunChecked", Qt::DirectConnection, Q_RETURN_ARG(bool, on));
    return on;
}

int effectiveUiTheme()
{
    const Settings *store = settings();
    const int chosen = store ? store->uiTheme() : AppearanceAutomatic;
    // A stored value other than light or dark, as well as missing settings, leaves the choice to
    // the system.
    if (chosen == AppearanceLight || chosen == AppearanceDark)
        return chosen;
    return windowsUsesDarkTheme() ? AppearanceDark : AppearanceLight;
}

QString themedIconPath(const QString &fileName)
{
    initQuarrowResources();
    const bool dark = effectiveUiTheme() == AppearanceDark;
    // Both parts go into one arg() call, so a percent sign followed by a digit in the file name is
    // not taken for a placeholder.
    return QStringLiteral(":/icons/%1/%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), fileName);
}

QPixmap themedPixmap(const QString &fileName)
{
    return QPixmap(themedIconPath(fileName));
}

QIcon themedIcon(const QString &fileName)
{
    const QPixmap pixmap = themedPixmap(fileName);
    if (pixmap.isNull())
        return QIcon();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    if (effectiveUiTheme() == AppearanceDark) {
        // Painting on the copy detaches it, so the normal picture stays as it was. The grey covers
        // it at 128/255, about half: a white pixel's red falls from 255 to about 151.
        QPixmap disabled = pixmap;
        QPainter painter(&disabled);
        painter.fillRect(disabled.rect(), QColor(48, 47, 47, 128));
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    }
    return icon;
}

QColor highlightColor()
{
    if (const QWidget *window = mainWindow())
        return window->palette().color(QPalette::Active, QPalette::Highlight);
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QString mimeDataText(const QMimeData *data)
{
    if (!data)
        return QString();
    if (data->hasFormat(CsvMimeType))
        return QString::fromUtf8(data->data(CsvMimeType));
    if (data->hasText())
        return data->text();
    return QString();
}

bool openMailTo(const QString &address, const QString &cc, const QString &bcc, const QString &subject,
                const QString &body, const DesktopOpenFailed &failed)
{
    // The subject is present even when empty, so each optional part after it can start with an
    // ampersand.
    QString text = QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + subject;
    if (!body.isEmpty())
        text += QStringLiteral("&body=") + body;
    if (!cc.isEmpty())
        text += QStringLiteral("&cc=") + cc;
    if (!bcc.isEmpty())
        text += QStringLiteral("&bcc=") + bcc;
    return openDesktopUrl(QUrl(text, QUrl::TolerantMode), failed);
}

bool openWebPage(const QString &pageAddress, const DesktopOpenFailed &failed)
{
    // The first character is dropped because the number must start with a digit: "v2.5" gives
    // v=2_5_0, a missing part counting as 0.
    const QVersionNumber version = QVersionNumber::fromString(versionString().mid(1));
    const QString text = QStringLiteral("%1?utm_source=%2&utm_campaign=%3&v=%4_%5_%6")
                             .arg(pageAddress, QStringLiteral("desktop"), QStringLiteral("app"),
                                  QString::number(version.majorVersion()),
                                  QString::number(version.minorVersion()),
                                  QString::number(version.microVersion()));
    return openDesktopUrl(QUrl(text), failed);
}

int randomInt(int n)
{
    // Checked before the cast, which would turn a negative n into a huge unsigned bound.
    if (n <= 0)
        return 0;
    return int(QRandomGenerator::global()->bounded(quint32(n)));
}

double normalizeAngle(double radians)
{
    // Without this an infinite angle would come out of fmod as NaN, and a NaN would pass through
    // both loops unchanged.
    if (!std::isfinite(radians))
        return 0.0;
    // Far-off angles are first brought near the range, so the loops stay short.
    if (std::fabs(radians) > 1000.0 * TwoPi)
        radians = std::fmod(radians, TwoPi);
    while (radians < 0.0)
        radians += TwoPi;
    // Runs after the negative case on purpose: a tiny negative angle plus a full turn can round to
    // exactly TwoPi, which this brings to 0.
    while (radians >= TwoPi)
        radians -= TwoPi;
    return radians;
}
