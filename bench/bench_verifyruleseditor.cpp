// The verification rules editor on a table of 300 columns (over 15,000 rule rows), in
// a scrolling pane as the transform pane holds it: the time to open it until the first
// rows have their editors, a key press in a value field, a check box toggled with the
// space bar, a column type changed, a page scrolled, and "Uncheck all". Each key or
// click is handled with its stored value and the repaint it causes. Run by hand; runs
// offscreen unless a platform is chosen. Usage: bench_verifyruleseditor [columns]
#include "parameters/verifyrulesparameterwidget.h"
#include "parameters/verifyruleswidget.h"
#include "tests/settings/testsettings.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The median time of an action repeated, each followed by the events it posted.
double medianMs(int times, const std::function<void(int)> &action)
{
    QVector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        action(i);
        settle();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

void sendKey(QWidget *target, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

QTreeWidgetItem *ruleRow(QTreeWidgetItem *column, int ruleId)
{
    for (int i = 0; i < column->childCount(); ++i) {
        if (column->child(i)->type() == VerifyRulesWidget::ColumnRuleRow
            && column->child(i)->data(0, Qt::UserRole).toInt() == ruleId)
            return column->child(i);
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestSettings settings;
    const int columns = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;

    QStringList header;
    QStringList row;
    for (int c = 1; c <= columns; ++c) {
        header.append(QStringLiteral("Column %1").arg(c));
        row.append(QString::number(c));
    }
    TestNode source(header);
    source.data().appendRow(row, false);
    Parameter rules(ParameterKind::VerifyRules, QStringLiteral("Rules"), QStringLiteral("Verify rules"), &source);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    layout->addWidget(area);
    window.resize(800, 900);
    window.show();
    settle();

    QElapsedTimer timer;
    timer.start();
    auto *editor = new VerifyRulesParameterWidget(nullptr, &rules);
    area->setWidget(editor);
    VerifyRulesWidget *tree = editor->rulesWidget();
    QTreeWidgetItem *firstRule = tree->topLevelItem(0)->child(0);
    while (!tree->rowEditor(firstRule, 2))
        QCoreApplication::processEvents();
    const double openMs = timer.nsecsElapsed() / 1e6;
    int rowCount = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++rowCount;
    out() << columns << " columns, " << rowCount << " rows\n";
    out() << "open: " << openMs << " ms (goal 500)\n";

    const double layoutMs = medianMs(10, [tree](int) { tree->doItemsLayout(); });
    out() << "layout of every row: " << layoutMs << " ms\n";

    // A value field of a column in the middle of the pane.
    QTreeWidgetItem *middle = tree->topLevelItem(1)->child(columns / 2);
    QTreeWidgetItem *nameRule = ruleRow(middle, 0);
    tree->scrollToItem(nameRule);
    settle();
    nameRule->setCheckState(0, Qt::Checked);
    settle();
    auto *line = qobject_cast<QLineEdit *>(tree->rowEditor(nameRule, 1));
    if (!line) {
        out() << "no value field in view\n";
        return 1;
    }
    line->setFocus();
    const double keyMs = medianMs(50, [line](int i) {
        const QChar c(QLatin1Char('a' + i % 26));
        sendKey(line, Qt::Key_A + i % 26, QString(c));
    });
    out() << "key press in a value field: " << keyMs << " ms (goal 16)\n";

    tree->setFocus();
    tree->setCurrentItem(nameRule);
    const double spaceMs = medianMs(20, [tree](int) { sendKey(tree, Qt::Key_Space, QStringLiteral(" ")); });
    out() << "space on a check box: " << spaceMs << " ms (goal 16)\n";
    tree->setCurrentItem(ruleRow(middle, 24));
    const double exclusiveMs = medianMs(20, [tree](int) { sendKey(tree, Qt::Key_Space, QStringLiteral(" ")); });
    out() << "space on a check box hiding the rules it excludes: " << exclusiveMs << " ms (goal 16)\n";

    auto *typeChoice = qobject_cast<QComboBox *>(tree->rowEditor(middle->child(0), 1));
    const double typeMs = typeChoice ? medianMs(10, [typeChoice](int i) { typeChoice->setCurrentIndex((i + 1) % 5); }) : -1;
    out() << "column type changed: " << typeMs << " ms\n";

    QScrollBar *bar = tree->verticalScrollBar();
    const double pageMs = medianMs(20, [bar](int) { bar->setValue(bar->value() + bar->pageStep()); });
    out() << "scroll one page: " << pageMs << " ms (goal 16)\n";

    // One rule checked in every column, then all unchecked at once.
    for (int c = 0; c < columns; ++c)
        ruleRow(tree->topLevelItem(1)->child(c), 0)->setCheckState(0, Qt::Checked);
    settle();
    QToolButton *uncheck = nullptr;
    for (QToolButton *b : editor->findChildren<QToolButton *>()) {
        if (b->toolTip() == QStringLiteral("Uncheck all."))
            uncheck = b;
    }
    timer.restart();
    uncheck->click();
    settle();
    out() << "uncheck all of " << columns << " rules: " << timer.nsecsElapsed() / 1e6 << " ms\n";
    return 0;
}
