/*
 * Opens the small window that greets a new user and remembers that it has done so.
 * showGettingStarted() reads the stored preference, clears it and only then runs the dialog. Each
 * button has its own slot, and every slot ends in accept(), so the window closes whichever button
 * is pressed.
 */
#include "app/gettingstarteddialog.h"

#include "app/webpages.h"
#include "core/ui/dialogservice.h"
#include "core/ui/helptopic.h"
#include "core/ui/uihelpers.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GettingStartedDialog::GettingStartedDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("GettingStartedDialog"));
    setWindowTitle(QStringLiteral("Getting Started"));
    resize(288, 133);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *label = new QLabel(QStringLiteral("If this is your first time using Quarrow, then we strongly recommend you "
                                            "watch the short introduction video. It covers all the basic concepts."),
                             this);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    outer->addWidget(label);
    auto *buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(buttons);
    // Auto-default, which a push button in a dialog has by nature, is turned off here: otherwise
    // Enter would press whichever button has the focus. As it is, Enter goes to the one default
    // button, the video's.
    const auto makeButton = [&](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    m_videoButton = makeButton("m_videoButton", QStringLiteral("Watch a short video (recommended)"));
    m_quickStartButton = makeButton("m_quickStartButton", QStringLiteral("Read the quick start guide"));
    m_continueButton = makeButton("m_continueButton", QStringLiteral("I got this!"));
    m_videoButton->setDefault(true);
    connect(m_videoButton, &QPushButton::clicked, this, &GettingStartedDialog::onVideo);
    connect(m_quickStartButton, &QPushButton::clicked, this, &GettingStartedDialog::onQuickStart);
    connect(m_continueButton, &QPushButton::clicked, this, &GettingStartedDialog::onContinue);
    // The layout's wish replaces the size set at the top, now that the label and the buttons are
    // in place.
    adjustSize();
}

void GettingStartedDialog::onVideo()
{
    // The dialog closes right after this, so the main window is preferred as the parent; the
    // dialog stands in where there is none.
    QWidget *window = mainWindow();
    openIntroVideo(window ? window : this);
    accept();
}

void GettingStartedDialog::onQuickStart()
{
    QWidget *window = mainWindow();
    showHelpTopic(QStringLiteral("Quick_start_guide"), window ? window : this);
    accept();
}

void GettingStartedDialog::onContinue()
{
    accept();
}

bool showGettingStarted(QWidget *parent)
{
    Settings *store = settings();
    // A key not stored yet counts as true, so fresh preferences show the window. Without a
    // settings object it is not due.
    if (!store || !store->QSettings::value(QLatin1String(SettingsKey::ShowGettingStarted), true).toBool())
        return false;
    // Cleared first: the window is shown once even if the program ends while it is open.
    store->QSettings::setValue(QLatin1String(SettingsKey::ShowGettingStarted), false);
    GettingStartedDialog dialog(parent);
    execDialog(&dialog, QDialog::Accepted);
    return true;
}
