#pragma once

#include "parameters/columnnamesdialog.h"

#include <memory>

namespace Ui {
class PrefixSuffixDialog;
}

// Adds a text in front of or behind every new name of the rename table.
class PrefixSuffixDialog : public ColumnNamesDialog
{
    Q_OBJECT
public:
    explicit PrefixSuffixDialog(RenameColumnsTableWidget *table);
    ~PrefixSuffixDialog() override;

protected:
    int changeNames(bool apply, QString *example) override;

private:
    std::unique_ptr<Ui::PrefixSuffixDialog> m_ui;
};
