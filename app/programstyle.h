#pragma once

#include <QProxyStyle>

// The program's look: Fusion, with menus taller than their screen scrolling
// instead of spreading into columns, which run off a small screen's side (the 67
// transforms at 200% need five) with the entries beyond out of reach; and with every
// drop-down list as wide as its entries need, also where the dark appearance's
// style sheet draws them behind a column for a tick that the list is not sized for.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ProgramStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
