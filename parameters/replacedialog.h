#pragma once

#include "parameters/columnnamesdialog.h"

#include <memory>

namespace Ui {
class ReplaceDialog;
}

// Replaces text in every new name of the rename table: plain text, the exact whole
// name, or a regular expression.
class ReplaceDialog : public ColumnNamesDialog
{
    Q_OBJECT
public:
    explicit ReplaceDialog(RenameColumnsTableWidget *table);
    ~ReplaceDialog() override;

protected:
    int changeNames(bool apply, QString *example) override;

private:
    std::unique_ptr<Ui::ReplaceDialog> m_ui;
};
