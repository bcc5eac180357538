/*
 * Two check boxes in a row edit an output's header settings. The write mode and the first box
 * together decide whether the second is shown, so whatever alters either of them ends in
 * updateVisibility(), while changed() is emitted only when a box is toggled.
 */
#include "panes/writeheaderwidget.h"

#include "core/options.h"

#include <QCheckBox>
#include <QHBoxLayout>

WriteHeaderWidget::WriteHeaderWidget(QWidget *parent, int writeMode, bool writeHeader, bool headerOnlyIfEmpty)
    : QWidget(parent), m_writeMode(writeMode), m_writeHeader(new QCheckBox(QStringLiteral("write header"), this)),
      m_ifEmpty(new QCheckBox(QStringLiteral("if empty"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_writeHeader->setToolTip(QStringLiteral("Check to write the header to the file."));
    m_writeHeader->setChecked(writeHeader);
    layout->addWidget(m_writeHeader);

    m_ifEmpty->setToolTip(QStringLiteral("Check to only write the header if the file (sheet for Excel) is currently "
                                         "empty (and not for subsequent appends)."));
    m_ifEmpty->setChecked(headerOnlyIfEmpty);
    layout->addWidget(m_ifEmpty);

    // Connected after the starting ticks are set, so construction emits no changed().
    connect(m_writeHeader, &QCheckBox::toggled, this, &WriteHeaderWidget::onWriteHeaderChecked);
    connect(m_ifEmpty, &QCheckBox::toggled, this, &WriteHeaderWidget::onFirstAppendOnlyChecked);
    updateVisibility();
}

bool WriteHeaderWidget::writeHeader() const
{
    return m_writeHeader->isChecked();
}

bool WriteHeaderWidget::headerOnlyIfEmpty() const
{
    return m_ifEmpty->isChecked();
}

void WriteHeaderWidget::setWriteMode(int writeMode)
{
    m_writeMode = writeMode;
    updateVisibility();
}

void WriteHeaderWidget::onWriteHeaderChecked()
{
    // The row is settled before the signal goes out, so a listener sees the final layout.
    updateVisibility();
    emit changed();
}

void WriteHeaderWidget::onFirstAppendOnlyChecked()
{
    emit changed();
}

void WriteHeaderWidget::updateVisibility()
{
    // In Append mode with the first box ticked the second appears; switching to Overwrite hides it
    // but leaves its tick alone.
    m_ifEmpty->setVisible(m_writeMode == WriteModeAppend && m_writeHeader->isChecked());
}
