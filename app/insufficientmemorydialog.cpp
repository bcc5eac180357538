/*
 * Asks whether to raise the memory limit or leave the program, and carries out the first choice.
 * askToContinue() runs the dialog, then reads the radio buttons rather than the dialog's result,
 * and stores the new limit if the run goes on. The main window installs that function as the
 * memory limit prompt, except in a command-line run, and removes it when it is destroyed.
 */
#include "app/insufficientmemorydialog.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "core/ui/dialogservice.h"
#include "core/ui/uihelpers.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

InsufficientMemoryDialog::InsufficientMemoryDialog(QWidget *parent, double currentGiB, double maximumGiB)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InsufficientMemoryDialog"));
    resize(281, 143);
    setWindowIcon(QIcon(QStringLiteral(":/icons/quarrow.svg")));
    setWindowTitle(tr("Insufficient Memory"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *label = new QLabel(tr("You have exceed the maximum process memory set in 'Preferences'.\n\n"
                                "Maximum memory usage=%1 GB. Current memory usage=%2 GB.\n\nWould you like to?:")
                                 .arg(maximumGiB, 0, 'f', 1)
                                 .arg(currentGiB, 0, 'f', 1),
                             this);
    label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_increaseMemoryRadioButton = new QRadioButton(tr("Increase maximum memory usage to:"), this);
    m_increaseMemoryRadioButton->setObjectName(QStringLiteral("m_increaseMemoryRadioButton"));
    m_increaseMemoryRadioButton->setToolTip(
        tr("Increase the maximum memory to this amount in 'Preferences' and try to continue."));
    // Checked from the start, so this is also the answer when the window is closed from its title
    // bar with nothing changed.
    m_increaseMemoryRadioButton->setChecked(true);
    row->addWidget(m_increaseMemoryRadioButton);
    m_gbMemorySpinBox = new QDoubleSpinBox(this);
    m_gbMemorySpinBox->setObjectName(QStringLiteral("m_gbMemorySpinBox"));
    m_gbMemorySpinBox->setDecimals(1);
    m_gbMemorySpinBox->setRange(0.5, 1000.0);
    m_gbMemorySpinBox->setSingleStep(0.5);
    m_gbMemorySpinBox->setSuffix(tr(" GB"));
    row->addWidget(m_gbMemorySpinBox);
    layout->addLayout(row);
    // Null when there is no main window of this type; the text of the exit choice then says that
    // there are no changes to save.
    const auto *window = qobject_cast<const MainWindow *>(::mainWindow());
    m_exitNowRadioButton = new QRadioButton(this);
    m_exitNowRadioButton->setObjectName(QStringLiteral("m_exitNowRadioButton"));
    m_exitNowRadioButton->setText(
        tr("%1 (%2)").arg(tr("Exit now"), window && window->isWindowModified() ? tr("changes not saved")
                                                                             : tr("no changes to save")));
    m_exitNowRadioButton->setToolTip(tr("Exit Quarrow immediately. Any unsaved changes will be lost."));
    layout->addWidget(m_exitNowRadioButton);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    buttons->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(m_increaseMemoryRadioButton, m_gbMemorySpinBox);
    setTabOrder(m_gbMemorySpinBox, m_exitNowRadioButton);
    // The spin box's range would clip a value above 1000 before the minimum is raised.
    m_gbMemorySpinBox->setMaximum(qMax(1000.0, maximumGiB + 0.5));
    // With a limit of 4.0 the box opens at 4.5 and goes no lower, so the limit can only rise. With
    // 1200.0 both ends of the range become 1200.5, and that is the one value left.
    m_gbMemorySpinBox->setValue(maximumGiB + 0.5);
    m_gbMemorySpinBox->setMinimum(maximumGiB + 0.5);
    adjustSize();
}

double InsufficientMemoryDialog::newMaximumMemory() const
{
    // The box keeps its value when the exit is chosen, so ask exitChosen() first.
    return m_gbMemorySpinBox->value();
}

bool InsufficientMemoryDialog::exitChosen() const
{
    // Radio buttons with the same parent exclude one another, and one is checked from the start:
    // testing this one also tells the state of the other.
    return !m_increaseMemoryRadioButton->isChecked();
}

bool InsufficientMemoryDialog::askToContinue(double currentGiB, double maximumGiB)
{
    auto *window = qobject_cast<MainWindow *>(::mainWindow());
    // The window may be null, and the dialog then has no parent. It lives on the stack, so its
    // buttons can still be read after it has closed.
    InsufficientMemoryDialog dialog(window, currentGiB, maximumGiB);
    execDialog(&dialog, QDialog::Accepted);
    if (dialog.exitChosen())
        return false;
    // Stored before the window is told, so that the update already finds the new limit in the
    // settings. Leaving the program stores nothing.
    app()->settings()->setMaxMemoryUsage(dialog.newMaximumMemory());
    if (window)
        window->updateMemoryUsage();
    return true;
}
