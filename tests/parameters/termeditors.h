#pragma once

#include "tests/parameters/editorfixture.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"
#include "widgets/columncombobox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// What the tests of the terms editors share: a transform of the program placed
// after the fixture's source item, and the moves of a user in an editor.

// The source item's known table: countries, cities and amounts, with the
// references given, so a test can re-run the source with columns moved or gone.
inline SourceTable placesTable()
{
    return {{"Country", "City", "Amount"},
            {{"France", "Paris", "10"}, {"France", "Lyon", "20"}, {"Spain", "Madrid", "30"}, {"Italy", "Rome", ""}},
            {ColumnRef(1, 1), ColumnRef(1, 2), ColumnRef(1, 3)}};
}

// A condition written "column|operator|text" over placesTable(): column 0 is
// "<Any>", n the n-th column, -1 a column the source does not have.
inline Condition term(const QString &code)
{
    const QStringList parts = code.split(QLatin1Char('|'));
    const int column = parts.at(0).toInt();
    const ColumnRef ref = column == 0 ? ColumnRef() : column < 0 ? ColumnRef(9, 9) : ColumnRef(1, uint(column));
    return Condition(ref, parts.at(1).toInt(), parts.mid(2).join(QLatin1Char('|')));
}

inline QList<Condition> terms(const QStringList &codes)
{
    QList<Condition> list;
    for (const QString &code : codes)
        list.append(term(code));
    return list;
}

// The transform connected after the source, its options made for that source.
inline TransformNode *addAfterSource(EditorFixture &f, Transform *transform)
{
    auto *item = new TransformNode(transform);
    item->setPos(200, 200);
    f.scene.addItem(item);
    f.scene.addItem(new Connection(f.source, item));
    transform->createParameters({f.source}, true);
    return item;
}

// The item's table after it ran, header first.
inline QList<QStringList> runAndRead(TransformNode *item)
{
    item->setStatus(Node::Stale, false);
    item->process(false, false);
    const Dataset *data = item->dataset();
    QList<QStringList> rows{data->columnNames()};
    for (int r = 0; r < data->rowCount(); ++r)
        rows.append(data->rowView(RowIndex(r)).toStringList());
    return rows;
}

// The button of the editor whose tool tip begins so.
inline QAbstractButton *buttonWithTip(QWidget *editor, const QString &tipStart)
{
    for (QAbstractButton *button : editor->findChildren<QAbstractButton *>()) {
        if (button->toolTip().startsWith(tipStart))
            return button;
    }
    return nullptr;
}

// A click on the button, as the mouse gives it.
inline void clickOn(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Picks an entry of a closed combo box with the keyboard, as a user would.
inline void chooseWithKeys(QComboBox *combo, int index)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Replaces the text of a field by typing.
inline void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

// Whether the field shows the invalid regular expression mark.
inline bool markedInvalid(QLineEdit *field)
{
    return field->toolTip().startsWith(QLatin1String("Invalid regular expression"));
}

// Whether the empty grid's viewport is framed in the warning colour.
inline bool warningFramed(QWidget *viewport)
{
    const QImage image = viewport->grab().toImage();
    return image.pixelColor(1, image.height() / 2) == QColor(0xfc, 0x33, 0x00);
}
