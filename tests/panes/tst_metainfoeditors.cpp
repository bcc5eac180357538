#include "tests/panes/iopanefixture.h"

#include "core/filetype.h"
#include "core/options.h"
#include "io/inputnode.h"
#include "io/metainfovariables.h"
#include "panes/inputitemwidget.h"
#include "panes/metainfotextdialog.h"
#include "panes/metainfowidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class TestMetaInfoEditors : public QObject
{
    Q_OBJECT

private slots:
    void dialogInsertsAtCursor();
    void dialogOffersVariables_data();
    void dialogOffersVariables();
    void placeChosenOpensEditor();
    void paneAddsMetaInfo();
};

void TestMetaInfoEditors::dialogInsertsAtCursor()
{
    MetaInfoTextDialog dialog(nullptr, QStringLiteral("Read  by"), true);
    QCOMPARE(dialog.variableCombo()->currentText(), QStringLiteral("<select>"));
    dialog.textEdit()->setCursorPosition(5);
    dialog.variableCombo()->setCurrentIndex(dialog.variableCombo()->findText("$(CurrentDate)"));
    QCOMPARE(dialog.text(), QStringLiteral("Read $(CurrentDate) by"));
    QCOMPARE(dialog.variableCombo()->currentIndex(), 0);
    // A selection is replaced.
    dialog.textEdit()->setSelection(0, 4);
    dialog.variableCombo()->setCurrentIndex(dialog.variableCombo()->findText("$(UserName)"));
    QCOMPARE(dialog.text(), QStringLiteral("$(UserName) $(CurrentDate) by"));
    QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
    QCOMPARE(dialog.text(), QString());
}

void TestMetaInfoEditors::dialogOffersVariables_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("count");
    QTest::newRow("file input") << true << 15;
    QTest::newRow("clipboard input") << false << 7;
}

void TestMetaInfoEditors::dialogOffersVariables()
{
    QFETCH(bool, withFile);
    QFETCH(int, count);
    MetaInfoTextDialog dialog(nullptr, QString(), withFile);
    QComboBox *combo = dialog.variableCombo();
    QCOMPARE(combo->count(), count + 1);
    QStringList tokens;
    for (int i = 1; i < combo->count(); ++i)
        tokens.append(combo->itemText(i));
    QCOMPARE(tokens, metaInfoVariableNames(withFile));
    QCOMPARE(combo->findText("$(FileName)") >= 0, withFile);
}

void TestMetaInfoEditors::placeChosenOpensEditor()
{
    ScriptedDialogs dialogs;
    MetaInfoWidget widget(nullptr, MetaInfoNotAdded, QStringLiteral("old"), true);
    QVERIFY(widget.editButton()->isHidden());
    QSignalSpy changes(&widget, &MetaInfoWidget::changed);

    // Cancelled: the place is kept with the old text.
    widget.comboBox()->setCurrentIndex(MetaInfoAtEnd);
    QCOMPARE(dialogs.dialogs(), QStringList{"MetaInfoTextDialog"});
    QCOMPARE(widget.position(), int(MetaInfoAtEnd));
    QCOMPARE(widget.text(), QStringLiteral("old"));
    QCOMPARE(changes.count(), 1);
    QVERIFY(!widget.editButton()->isHidden());

    // Another place: no editor.
    widget.comboBox()->setCurrentIndex(MetaInfoEveryRow);
    QCOMPARE(dialogs.dialogs().size(), 1);
    QCOMPARE(changes.count(), 2);

    // Back from Not added: the editor opens with the text kept, and one change
    // reports both.
    widget.comboBox()->setCurrentIndex(MetaInfoNotAdded);
    QVERIFY(widget.editButton()->isHidden());
    QString shown;
    dialogs.handleDialog([&shown](QDialog *dialog) {
        auto *text = static_cast<MetaInfoTextDialog *>(dialog);
        shown = text->text();
        text->textEdit()->setText(QStringLiteral("new"));
        return int(QDialog::Accepted);
    });
    changes.clear();
    widget.comboBox()->setCurrentIndex(MetaInfoAtStart);
    QCOMPARE(shown, QStringLiteral("old"));
    QCOMPARE(widget.text(), QStringLiteral("new"));
    QCOMPARE(changes.count(), 1);

    // The ellipsis reports an accepted edit.
    dialogs.handleDialog([](QDialog *) { return int(QDialog::Accepted); });
    QTest::mouseClick(widget.editButton(), Qt::LeftButton);
    QCOMPARE(changes.count(), 2);
}

void TestMetaInfoEditors::paneAddsMetaInfo()
{
    IoPaneFixture f;
    auto *input = f.add(new InputNode(FileTypeDelimited, f.write("a.csv", "h\r\n1\r\n2\r\n"), QString(), QString(),
                                      MetaInfoNotAdded, QString()));
    input->setHeaderMode(true);
    auto *pane = f.show<InputItemWidget>(input);
    pane->onProcessChanges();
    f.dialogs.handleDialog([](QDialog *dialog) {
        auto *text = static_cast<MetaInfoTextDialog *>(dialog);
        text->textEdit()->setText(QStringLiteral("$(DataRows) rows from $(FileName)"));
        return int(QDialog::Accepted);
    });
    auto *meta = rowEditor<MetaInfoWidget>(pane, "Meta info:");
    meta->comboBox()->setCurrentIndex(MetaInfoAtEnd);
    QCOMPARE(f.undo.steps(), QStringList{"'Meta info' change"});
    QCOMPARE(input->metaInfoPosition(), int(MetaInfoAtEnd));
    QCOMPARE(input->metaText(), QStringLiteral("$(DataRows) rows from $(FileName)"));
    QTRY_COMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(tableLines(*input->dataset()), (QStringList{"[h]", "1", "2", "2 rows from a.csv"}));
}

QTEST_MAIN(TestMetaInfoEditors)
#include "tst_metainfoeditors.moc"
