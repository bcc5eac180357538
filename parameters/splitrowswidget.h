#pragma once

#include "core/columnref.h"

#include <QHash>
#include <QWidget>

#include <memory>

namespace Ui {
class SplitRowsWidget;
}
struct SplitRowsSpec;

// The settings of splitting each row into several: before columns whose name
// matches, at the first repeated name, or a number of times every N columns. It
// shows all the settings of the three ways, whichever is chosen, enables those of
// the chosen one and reports every edit as changed().
class SplitRowsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SplitRowsWidget(QWidget *parent = nullptr);
    ~SplitRowsWidget() override;

    // Shows spec; columnNumbers gives each upstream column's 1-based number, its
    // position in the start column chooser.
    void setSpec(const SplitRowsSpec &spec, const QHash<ColumnRef, int> &columnNumbers);
    // The settings the form shows.
    SplitRowsSpec spec() const;
    // Read-only shows the settings with every control disabled.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

signals:
    void changed();

protected slots:
    void onRadioSelectionChanged();
    void onTimesChanged();
    void onSpacingChanged();
    void onOperatorChanged();

protected:
    int mode() const;
    void updateEnabled();
    void refresh();
    void updateHighlights();

    std::unique_ptr<Ui::SplitRowsWidget> m_ui;

private:
    QHash<ColumnRef, int> m_columnNumbers;
    bool m_readOnly = false;
};
