#include "app/aboutdialog.h"

#include "app/application.h"
#include "core/datetext.h"
#include "core/systeminfo.h"
#include "core/ui/dialogservice.h"
#include "io/excel/excelreading.h"
#include "settings/settings.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About %1").arg(productName()));
    resize(459, 202);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(form);

    const Settings *store = settings();
    const qulonglong rows = store ? store->totalRowsProcessed() : 0;
    const QDate since = store ? store->totalRowsProcessedStartDate() : QDate();
    const struct
    {
        const char *label;
        const char *labelName;
        const char *name;
        QString text;
    } rowsOfForm[] = {
        {"Product:", "label", "m_productLineEdit",
         QStringLiteral("%1 for %2").arg(productName(), QStringLiteral("Linux (64 bit)"))},
        {"Version:", "label_2", "m_versionLineEdit", versionString()},
        {"Build:", "label_3", "m_buildLineEdit", buildTimestamp()},
        {"Copyright:", "label_4", "m_copyrightLineEdit",
         QStringLiteral("Copyright %1 Pellam Digital. All rights reserved.").arg(QDate::currentDate().year())},
        {"Processed:", "label_5", "m_processedLineEdit",
         QStringLiteral("%1 rows since %2").arg(QLocale().toString(rows), localeDateString(since))},
    };
    for (const auto &row : rowsOfForm) {
        auto *label = new QLabel(QLatin1String(row.label), this);
        label->setObjectName(QLatin1String(row.labelName));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(row.name));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setText(row.text);
        fitLineEditWidth(edit);
        form->addRow(label, edit);
    }
    auto *credits = new QLabel(this);
    credits->setObjectName(QStringLiteral("m_creditsLabel"));
    credits->setTextFormat(Qt::RichText);
    credits->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    credits->setText(QStringLiteral("Made with <a href=\"https://www.qt.io/\">Qt</a> %1 and the %2.")
                         .arg(QLatin1String(qVersion()), excelLibraryVersionText()));
    credits->setOpenExternalLinks(true);
    form->addRow(credits);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("m_buttonBox"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    adjustSize();
}

void AboutDialog::fitLineEditWidth(QLineEdit *edit)
{
    edit->setMinimumWidth(int(1.05 * edit->fontMetrics().horizontalAdvance(edit->text())));
}

void showAboutBox(QWidget *parent)
{
    AboutDialog dialog(parent);
    execDialog(&dialog, QDialog::Rejected);
}
