#pragma once

#include <QProxyStyle>

// The program's look: Fusion, with menus taller than their screen scrolling
// instead of spreading into columns, which run off a small screen's side (the 67
// transforms at 200% need five) with the entries beyond out of reach.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ProgramStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
