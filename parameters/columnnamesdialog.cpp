/*
 * Calls one virtual function, changeNames, in two modes: onEdited makes a dry run that fills the
 * result label and enables Apply, and onApply makes the run that changes the names. A derived
 * dialog builds its form first and then calls finishSetUp, because both slots use the button box
 * and label stored there.
 */
#include "parameters/columnnamesdialog.h"

#include "core/ui/waitcursor.h"
#include "core/ui/widgethelpers.h"
#include "parameters/renamecolumnstablewidget.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int FirstWidth = 600;
}

ColumnNamesDialog::ColumnNamesDialog(RenameColumnsTableWidget *table, const char *geometryKey)
    : QDialog(table, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_table(table), m_geometryKey(geometryKey)
{
}

ColumnNamesDialog::~ColumnNamesDialog()
{
    // The key is kept as a bare pointer and read again here, so it must outlive the dialog, as a
    // string literal does.
    saveWidgetGeometry(this, QString::fromLatin1(m_geometryKey));
}

QSize ColumnNamesDialog::sizeHint() const
{
    return QSize(FirstWidth, QDialog::sizeHint().height());
}

void ColumnNamesDialog::finishSetUp(QDialogButtonBox *buttons, QLabel *results)
{
    m_buttons = buttons;
    m_results = results;
    // The first preview uses both members, so they are set before it.
    onEdited();
    QPushButton *apply = m_buttons->button(QDialogButtonBox::Apply);
    // Return in a field applies what the preview shows, as Apply does, and leaves the
    // dialog open; while nothing would change it does nothing.
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &ColumnNamesDialog::onApply);
    restoreWidgetGeometry(this, QString::fromLatin1(m_geometryKey), true);
}

void ColumnNamesDialog::onEdited()
{
    WaitCursor wait;
    QString example;
    const int count = changeNames(false, &example);
    QPushButton *apply = m_buttons->button(QDialogButtonBox::Apply);
    if (count == 0) {
        m_results->setText(QStringLiteral("No changes"));
        apply->setEnabled(false);
        return;
    }
    const bool one = count == 1;
    // A count of 1 reads "will change 1 name, " and the example; 3 reads "will change 3 names,
    // E.g.: " and the example. This arg() fills all places in one pass, so a "%1" inside the
    // example stays as text.
    m_results->setText(QStringLiteral("'Apply' will change %1 %2, %3%4")
                           .arg(QString::number(count), one ? QStringLiteral("name") : QStringLiteral("names"),
                                one ? QString() : QStringLiteral("E.g.: "), example));
    apply->setEnabled(true);
}

void ColumnNamesDialog::onApply()
{
    WaitCursor wait;
    changeNames(true, nullptr);
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    m_results->setText(QStringLiteral("Changes applied"));
}
