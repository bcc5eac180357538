/*
 * Builds a small window from an icon and a line of text side by side. The text label holds the
 * only copy of the message, so setText and text go straight to it.
 */
#include "app/checkupdatesdlg.h"

#include "core/ui/uihelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back just the
// title, so the bar offers no close button.
CheckUpdatesDlg::CheckUpdatesDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CheckUpdatesDlg"));
    // Qt shows an asterisk in place of [*] while the window is marked modified, and otherwise
    // nothing.
    setWindowTitle(QStringLiteral("Checking for Updates[*]"));
    resize(176, 46);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("hboxLayout"));
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("hboxLayout1"));
    outer->addLayout(inner);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("m_icon"));
    m_icon->setPixmap(themedPixmap(QStringLiteral("cloud-download@2x.png")));
    m_icon->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    inner->addWidget(m_icon);
    m_label = new QLabel(QStringLiteral("Checking online for updates"), this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    inner->addWidget(m_label);
}

void CheckUpdatesDlg::setText(const QString &text)
{
    m_label->setText(text);
}

QString CheckUpdatesDlg::text() const
{
    return m_label->text();
}
