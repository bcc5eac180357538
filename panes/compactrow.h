#pragma once

class QComboBox;
class QHBoxLayout;
class QString;
class QToolButton;
class QWidget;

// The parts of the option rows of the input and output panes, and of their small
// editors made of a choice and an ellipsis button (column widths, column formats
// and types, meta information, schema).

// The editor stretches across the form's field column; its children sit side by
// side, 1 pixel apart, without margins.
QHBoxLayout *compactRowLayout(QWidget *editor);
// The editor's choice: as narrow as its contents allow, stretching with the editor,
// and turned by the mouse wheel only while it has the focus.
void setUpRowCombo(QComboBox *combo, const QString &toolTip);
// A combo of an option row, set up as above.
QComboBox *newOptionCombo(QWidget *parent, const QString &toolTip);
// The "…" button beside the combo, as high as the combo.
QToolButton *addEllipsisButton(QWidget *editor, const QComboBox *combo, const QString &toolTip);
