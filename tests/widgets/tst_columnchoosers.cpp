/*
 * Checks the widgets used to choose a column: a plain combo box, one filled from a diagram node,
 * one that completes typed names, and a chooser that combines a list with a filter field. It also
 * covers the delegates that paint their items and those of the operator list. The cases check that
 * filling a box from code stays silent while a user's choice is announced. Rendered images are
 * compared where the result is visible only as pixels. Cases that depend on losing the focus use a
 * window with a second field to move to.
 */
#include "tests/graph/nodestub.h"
#include "tests/settings/testsettings.h"
#include "tests/widgets/focuswindow.h"

#include "transforms/framework/matchoperator.h"
#include "widgets/columncombobox.h"
#include "widgets/columncombodelegate.h"
#include "widgets/completercombobox.h"
#include "widgets/nodecolumncombobox.h"
#include "widgets/operatorcomboboxdelegate.h"
#include "widgets/singlecolumnfilteredwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QColor Warning(0xfc, 0x33, 0x00);

// An item of the diagram holding a table with the given header.
class ColumnsNode : public NodeStub<Node>
{
public:
    // The names are also appended as a data row, so that the node has values from which to give
    // column examples.
    void setColumns(const QStringList &names)
    {
        m_dataset.clear();
        m_dataset.resize(0, names.size());
        m_dataset.setHeader(names);
        m_dataset.appendRow(names, true);
    }
};

bool framed(QWidget *combo)
{
    const QImage image = combo->grab().toImage();
    // Samples one point of the top edge, halfway across; the colour has to match exactly.
    return image.pixelColor(image.width() / 2, 2) == Warning;
}

const QStringList Columns{"Amount", "Name", "Date"};
// Matched to the columns by position, so both lists must keep the same order.
const QStringList Samples{"( 1, 2 )", "( Ann, Bo )", "( 2020-01-01 )"};

} // namespace

class TestColumnChoosers : public QObject
{
    Q_OBJECT

private slots:
    void settingTheItems_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("in range") << 2 << 2;
        // Index 5 does not exist among three items, so the first is taken; -1 is kept and means no
        // choice.
        QTest::newRow("beyond the items") << 5 << 0;
        QTest::newRow("none") << -1 << -1;
    }

    void settingTheItems()
    {
        QFETCH(int, current);
        QFETCH(int, expected);
        ColumnComboBox combo;
        // Connected before the items are set, to prove that filling the box emits nothing. The
        // overload is named because the signal may exist in more than one form.
        QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
        combo.setItems(Columns, Samples, current);
        QCOMPARE(combo.currentIndex(), expected);
        QCOMPARE(combo.itemData(1, Qt::UserRole).toString(), Samples.at(1));
        QCOMPARE(changed.count(), 0);
        // The frame marks the first item as a choice still to be made; with no current item there
        // is no frame.
        QCOMPARE(framed(&combo), expected == 0);
    }

    void frameOnlyWhileEnabledAndWanted()
    {
        ColumnComboBox combo;
        combo.setItems(Columns, Samples, 0);
        QVERIFY(framed(&combo));
        combo.setEnabled(false);
        QVERIFY(!framed(&combo));
        combo.setEnabled(true);
        combo.setHighlightFirstItem(false);
        QVERIFY(!framed(&combo));
    }

    void nodeColumnsRefill()
    {
        NodeColumnComboBox combo;
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("<None selected>"));

        ColumnsNode node;
        node.setColumns({"a", "b", "c"});
        combo.setNode(&node);
        // Three columns plus the entry for no selection. Column n therefore sits at index n, and
        // its example at position n - 1.
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.itemData(1, Qt::UserRole).toString(), node.columnExamples(3, 20).at(0));
        combo.setCurrentIndex(3);

        QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
        node.setColumns({"a", "b", "c"});
        combo.setNode(&node);
        // Refilling with the same columns keeps the choice.
        QCOMPARE(combo.currentIndex(), 3);

        ColumnsNode fewer;
        fewer.setColumns({"a"});
        combo.setNode(&fewer);
        // Index 3 is gone with only one column left, so the choice falls back to the entry for no
        // selection.
        QCOMPARE(combo.currentIndex(), 0);
        combo.setNode(nullptr);
        QCOMPARE(combo.count(), 1);
        // The index went from 3 to 0 during the refills, yet no signal was sent. The spy was
        // connected after index 3 was chosen, so that change is not counted.
        QCOMPARE(changed.count(), 0);
    }

    void typingFiltersTheColumns()
    {
        // Created on the heap because the window's layout makes it a child of the window, which
        // then deletes it.
        auto *combo = new CompleterComboBox;
        combo->addItems({"Amount", "Name", "Date"});
        combo->setCurrentIndex(1);
        FocusWindow window(combo);
        QVERIFY(window.exposed);
        QCOMPARE(combo->lineEdit()->placeholderText(), QStringLiteral("Type column name"));
        QSignalSpy finished(combo, &CompleterComboBox::finished);

        combo->setFocus();
        combo->lineEdit()->clear();
        // Lower case is enough to find Amount.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("amo"));
        QCOMPARE(combo->columnCompleter()->completionCount(), 1);
        QCOMPARE(combo->columnCompleter()->currentCompletion(), QStringLiteral("Amount"));
        // An open completion list takes the keyboard, so it is closed before the next step.
        combo->columnCompleter()->popup()->hide();

        combo->lineEdit()->setText(QStringLiteral("Amount"));
        window.leaveField();
        // Leaving the field turns the exact name into the choice, moving it from index 1 to 0.
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(finished.count(), 1);

        combo->setFocus();
        combo->lineEdit()->setText(QStringLiteral("amount"));
        combo->columnCompleter()->popup()->hide();
        // The text differs from the item in case, and a prefix that matches nothing leaves the
        // completer without a proposal, so leaving the field ends with no choice.
        combo->columnCompleter()->setCompletionPrefix(QStringLiteral("zzz"));
        window.leaveField();
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(finished.count(), 2);

        combo->setFocus();
        window.leaveField();
        // Leaving is announced even when nothing was edited.
        QCOMPARE(finished.count(), 3);
    }

    void columnItemsAreTwoLinesHigh()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("Amount")));
        model.setData(model.index(0, 0), QStringLiteral("( 1, 2, 3 )"), Qt::UserRole);
        QStyleOptionViewItem option;
        option.font = QApplication::font();
        // Two lines with some space between them, cut to whole pixels: a font height of 16 gives
        // 35.2, so 35.
        const int height = int(QFontMetrics(option.font).height() * 2.2);
        const int wide = QFontMetrics(option.font).horizontalAdvance(QStringLiteral("( 1, 2, 3 )"));
        // The combo box delegate adds 10 pixels to the width of the sample text; the list view
        // delegate adds none.
        QCOMPARE(ColumnComboDelegate().sizeHint(option, model.index(0, 0)), QSize(wide + 10, height));
        QCOMPARE(ColumnListViewDelegate().sizeHint(option, model.index(0, 0)), QSize(wide, height));

        // Name above, sample below.
        QImage image(200, height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        option.rect = image.rect();
        option.palette.setColor(QPalette::Text, Qt::black);
        // The sample is painted in the Mid colour. Making it red and the name black lets the scan
        // below tell the two lines apart.
        option.palette.setColor(QPalette::Mid, Qt::red);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            ColumnComboDelegate().paint(&painter, option, model.index(0, 0));
        }
        bool blackAbove = false;
        bool redBelow = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits allow for smoothed edges, and the white background fits neither. One
                // dark pixel in the upper half and one red pixel in the lower half are enough.
                if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    blackAbove |= y < height / 2;
                if (c.red() > 200 && c.green() < 80)
                    redBelow |= y >= height / 2;
            }
        }
        QVERIFY(blackAbove);
        QVERIFY(redBelow);
    }

    void operatorListShowsFullNames()
    {
        QComboBox combo;
        for (int op : matchOperatorValues(true))
            combo.addItem(matchOperatorName(op, true));
        installOperatorComboDelegate(&combo);
        // Shows that the items keep their short names and that the operator's value is also its
        // row, which the painting check below relies on.
        QCOMPARE(combo.itemText(MatchNotRegex), matchOperatorName(MatchNotRegex, true));
        // The list must be wide enough for this full name plus two letters of margin, even if the
        // closed box is narrower.
        const int least = QFontMetrics(combo.font())
                              .boundingRect(matchOperatorName(MatchNotRegex, false) + QStringLiteral("xx"))
                              .width();
        QCOMPARE(combo.view()->minimumWidth(), least);

        // Row 13 is painted as an item showing the full name would be.
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 24);
        option.font = combo.font();
        option.palette = combo.palette();
        // Paints a row onto a white image of fixed size, so that two delegates can be compared
        // pixel by pixel.
        auto paintRow = [&](const QAbstractItemDelegate &delegate, const QModelIndex &index) {
            QImage image(option.rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            delegate.paint(&painter, option, index);
            return image;
        };
        QStandardItemModel expected;
        expected.appendRow(new QStandardItem(matchOperatorName(MatchNotRegex, false)));
        QCOMPARE(paintRow(*combo.itemDelegate(), combo.model()->index(MatchNotRegex, 0)),
                 paintRow(QStyledItemDelegate(), expected.index(0, 0)));
    }

    void filteredColumnChooser()
    {
        TestSettings store;
        auto *chooser = new SingleColumnFilteredWidget(nullptr, false);
        QSignalSpy changed(chooser, &SingleColumnFilteredWidget::currentIndexChanged);
        // The list starts with the entry for no selection while the samples do not, so there is
        // one sample fewer than there are items.
        chooser->setColumns(QStringList{"<None selected>"} + Columns, Samples, 0);
        QCOMPARE(changed.count(), 0);
        // The filter field leaves that first entry out, so its index is one lower than the
        // chooser's: Date is 2 there and 3 in the chooser.
        QCOMPARE(chooser->filterField()->count(), 3);
        QCOMPARE(chooser->currentIndex(), 0);
        FocusWindow window(chooser);
        QVERIFY(window.exposed);

        chooser->filterButton()->click();
        QVERIFY(chooser->isPopupVisible());
        QVERIFY(!chooser->filterField()->isHidden());
        // Nothing is chosen yet, so the field opens empty.
        QCOMPARE(chooser->filterField()->currentText(), QString());
        QTest::keyClicks(chooser->filterField()->lineEdit(), QStringLiteral("Date"));
        // The offered columns are open: the key goes to them, as the keyboard's would.
        QAbstractItemView *offered = chooser->filterField()->columnCompleter()->popup();
        QVERIFY(offered->isVisible());
        QTest::keyClick(offered, Qt::Key_Return);
        // Accepting a proposal sets the choice, announces it once and closes the filter field with
        // its button and list.
        QCOMPARE(chooser->currentIndex(), 3);
        QCOMPARE(changed.count(), 1);
        QVERIFY(chooser->filterField()->isHidden());
        QVERIFY(!chooser->filterButton()->isChecked());
        QVERIFY(!chooser->isPopupVisible());

        // A text that names no column leaves the choice as it was.
        chooser->filterButton()->click();
        // Opened again, the field starts with the column chosen before.
        QCOMPARE(chooser->filterField()->currentText(), QStringLiteral("Date"));
        chooser->filterField()->lineEdit()->setText(QStringLiteral("nothing"));
        window.leaveField();
        QCOMPARE(chooser->currentIndex(), 3);
        // Losing the focus closes the field even though its text was not accepted.
        QVERIFY(chooser->filterField()->isHidden());
    }
};

QTEST_MAIN(TestColumnChoosers)
#include "tst_columnchoosers.moc"
