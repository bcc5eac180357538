#include "panes/panedialogs.h"

#include "core/ui/dialogservice.h"
#include "io/excel/excelreading.h"
#include "panes/excelworksheetdialog.h"
#include "panes/excelworksheetsdialog.h"
#include "panes/fileextensiontypedialog.h"
#include "settings/fileextensions.h"

void registerPaneDialogs()
{
    setExcelSheetChooser([](QWidget *parent, const QStringList &displayTexts, bool singleSheet,
                            const QString &labelSuffix, int current) -> QStringList {
        if (singleSheet) {
            ExcelWorksheetDialog dialog(parent, displayTexts, labelSuffix, current);
            if (execDialog(&dialog) != QDialog::Accepted)
                return {};
            return {dialog.sheetName()};
        }
        ExcelWorksheetsDialog dialog(parent, displayTexts, labelSuffix);
        if (execDialog(&dialog) != QDialog::Accepted)
            return {};
        return dialog.checkedSheetNames();
    });
    setFileTypeQuestion([](QWidget *parent, const QString &extension, const QList<int> &types) -> std::optional<int> {
        FileExtensionTypeDialog dialog(parent, extension, types);
        if (execDialog(&dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.fileType();
    });
}
