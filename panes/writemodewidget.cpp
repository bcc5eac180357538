/*
 * Pairs a write-mode combo box with a second one for the Excel overwrite choice. A user's change
 * of mode first updates the second box's visibility and is then signalled; a change in the second
 * box is signalled directly. Both getters read the combo indexes, so the order of the items is
 * part of the contract.
 */
#include "panes/writemodewidget.h"

#include "core/options.h"
#include "core/ui/mousewheeleventfilter.h"
#include "panes/writemodecombobox.h"

#include <QHBoxLayout>

WriteModeWidget::WriteModeWidget(QWidget *parent, int writeMode, int excelOverwriteMode, bool isExcel)
    : QWidget(parent), m_writeMode(new WriteModeComboBox(this)), m_overwrite(new QComboBox(this)),
      m_isExcel(isExcel)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    installWheelFilter(m_writeMode);
    QStringList names;
    // writeMode() returns the index, so the listed values must run 0, 1, 2 and so on in this
    // order.
    for (int mode : writeModeValues()) {
        m_writeMode->addItem(writeModeName(mode));
        names.append(writeModeName(mode));
    }
    // An unknown stored mode shows as the mode the output uses for it.
    m_writeMode->setCurrentIndex(toWriteMode(writeMode));
    // value() gives an empty string for a position past the end, so a shorter list of modes would
    // leave a gap in the tip and not fail.
    m_writeMode->setToolTip(QStringLiteral("%1=Do not write to this file.\n%2=Write to file, overwriting any existing "
                                           "file/sheet.\n%3=Write to file, appending to any existing file.\n%4=Write "
                                           "to file only if it doesn't already exist.")
                                .arg(names.value(0), names.value(1), names.value(2), names.value(3)));
    // Connected once the stored mode is selected, so setting up the box emits nothing.
    connect(m_writeMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WriteModeWidget::onWriteModeChanged);
    layout->addWidget(m_writeMode);

    m_overwrite->addItems({QStringLiteral("File"), QStringLiteral("Sheet")});
    // Only 1 selects "Sheet"; a stored 0, 2 or -1 selects "File".
    m_overwrite->setCurrentIndex(excelOverwriteMode == 1 ? 1 : 0);
    m_overwrite->setToolTip(
        QStringLiteral("Choose whether to overwrite the whole Excel file or just just the named sheet.\nChoose 'Sheet' "
                       "if you want to keep existing sheets (e.g. when writing more than one sheet to the same Excel "
                       "file).\nChoose 'File' if the file will only have 1 sheet (it is faster)."));
    installWheelFilter(m_overwrite);
    // Forwarded signal to signal, since this choice has no effect on what is visible.
    connect(m_overwrite, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WriteModeWidget::excelOverwriteModeChanged);
    layout->addWidget(m_overwrite);

    updateVisibility();
}

int WriteModeWidget::writeMode() const
{
    return m_writeMode->currentIndex();
}

int WriteModeWidget::excelOverwriteMode() const
{
    return m_overwrite->currentIndex();
}

void WriteModeWidget::setExcel(bool isExcel)
{
    m_isExcel = isExcel;
    updateVisibility();
}

void WriteModeWidget::onWriteModeChanged()
{
    updateVisibility();
    emit writeModeChanged();
}

void WriteModeWidget::updateVisibility()
{
    // Hiding the box keeps its index, so excelOverwriteMode() still returns the last choice in
    // Append mode or for an output that is not Excel.
    m_overwrite->setVisible(m_isExcel && m_writeMode->currentIndex() == WriteModeOverwrite);
}
