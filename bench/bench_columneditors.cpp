// The column editors on a table of 300 columns: opening each (built, shown and
// painted once) and one key press handled (the edit stored and the editor
// repainted). Goals: open under 500 ms, a key press under 16 ms. Run by hand;
// runs offscreen unless a platform is chosen.
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "parameters/renamecolumnsparameterwidget.h"
#include "parameters/renamecolumnstablewidget.h"
#include "parameters/reordercolumnsparameterwidget.h"
#include "parameters/splitrowsparameterwidget.h"
#include "parameters/uniqueparameterwidget.h"
#include "parameters/uniquetablewidget.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/transform.h"
#include "transforms/framework/transformcatalogue.h"
#include "widgets/reorderlistwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int Columns = 300;
// Keep this odd: the median is then the middle measurement itself, the fourth of seven. With an
// even number, median() would take the upper of the two in the middle.
constexpr int Repeats = 7;

// Produces a table of Columns columns and a few rows.
class WideSource : public TransformOf<WideSource>
{
public:
    // The base class is given Sequence as the type, but the table comes from execute() below.
    WideSource() : TransformOf(TransformType::Sequence) {}
    QString description() const override { return QStringLiteral("Wide table"); }
    // With both limits at 0 the source can be processed with nothing connected to it.
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 0; }
    // Uses neither the inputs nor the failure flag. Cells are numbered through the table from 0 to
    // 1499, so no two are alike: row 2, column 4, both counted from 0, holds 2 * 300 + 4 = 604.
    Dataset execute(const QList<Node *> &, bool *) override
    {
        Dataset data;
        data.setColumnCount(Columns);
        QStringList header;
        for (int c = 0; c < Columns; ++c)
            header.append(QStringLiteral("Column %1").arg(c + 1));
        data.setHeader(header);
        for (int r = 0; r < 5; ++r) {
            QStringList row;
            for (int c = 0; c < Columns; ++c)
                row.append(QString::number(r * Columns + c));
            data.appendRow(row, true);
        }
        return data;
    }
};

// Takes its own copy of the list, so sorting leaves the caller's order alone. The list must not be
// empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The machine may be shared: the thread's processor time is reported beside the
// time on the clock.
double cpuMs()
{
    // This clock covers the calling thread only; work handed to other threads shows in the wall
    // time but not here.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Reading a time does not stop the watch, and start() may be called again for the next
// measurement. Without a start(), processorMs() would count from the beginning of the thread.
struct Stopwatch
{
    QElapsedTimer clock;
    double cpuStart = 0.0;
    void start()
    {
        cpuStart = cpuMs();
        clock.start();
    }
    double wallMs() const { return clock.nsecsElapsed() / 1e6; }
    double processorMs() const { return cpuMs() - cpuStart; }
};

// The two medians are taken separately, so they can come from different repeats.
QString figures(const QList<double> &wall, const QList<double> &cpu)
{
    return QStringLiteral("%1 ms (processor %2 ms)")
        .arg(QString::number(median(wall), 'f', 2), QString::number(median(cpu), 'f', 2));
}

// sendEvent() delivers before it returns, so the events can live on the stack, and the key goes
// straight to the target whichever widget has the focus. The text is what a line edit inserts; the
// key code alone would type nothing.
void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// Opens the editor Repeats times and times one key press on each; the press is
// made by act on the editor just opened.
void measure(QTextStream &out, const QString &name, const std::function<QWidget *()> &open,
             const std::function<void(QWidget *)> &act)
{
    QList<double> opens, openCpu, keys, keyCpu;
    for (int i = 0; i < Repeats; ++i) {
        Stopwatch watch;
        watch.start();
        // Takes ownership of what open() returns and deletes it at the end of the round, after
        // both times have been read. The parameter behind the editor is the same in all rounds, so
        // a later editor opens on what earlier presses left there.
        std::unique_ptr<QWidget> editor(open());
        editor->resize(500, 800);
        editor->show();
        // Shown, laid out and painted.
        QApplication::processEvents();
        opens.append(watch.wallMs());
        openCpu.append(watch.processorMs());

        watch.start();
        // Whatever act does before its key press, such as choosing a cell, counts in the key press
        // figure too.
        act(editor.get());
        QApplication::processEvents();
        keys.append(watch.wallMs());
        keyCpu.append(watch.processorMs());
    }
    out << name << ": open " << figures(opens, openCpu) << ", key press " << figures(keys, keyCpu)
        << ", medians of " << Repeats << "\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which picks its platform when it is constructed. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // Declared ahead of the parameters, which hold a pointer to the source: locals are destroyed
    // in reverse order, so the parameters go first.
    GraphScene scene;
    auto *source = new TransformNode(new WideSource);
    scene.addItem(source);
    source->transform()->createParameters({}, false);
    // Runs WideSource, so that the table of 300 columns exists before an editor asks for it.
    source->process(false, false);

    Parameter rename(ParameterKind::RenameColumns, QStringLiteral("Rename"), QStringLiteral("Columns"), source);
    Parameter unique(ParameterKind::Unique, QStringLiteral("Unique"), QStringLiteral("Options"), source);
    Parameter reorder(ParameterKind::ReorderColumns, QStringLiteral("Order"), QStringLiteral("Order"), source);
    Parameter split(ParameterKind::SplitRows, QStringLiteral("Split"), QStringLiteral("Split"), source);

    measure(
        out, QStringLiteral("Rename columns"),
        [&] { return new RenameColumnsParameterWidget(nullptr, &rename); },
        [](QWidget *editor) {
            RenameColumnsTableWidget *table = static_cast<RenameColumnsParameterWidget *>(editor)->table();
            table->setFocus();
            table->setCurrentCell(3, 1);
            // Lets everything that the new current cell sets off finish before the cell's widget
            // is looked up. If that is not a line edit, the key goes to the table itself.
            QApplication::processEvents();
            auto *field = qobject_cast<QLineEdit *>(table->cellWidget(3, 1));
            press(field ? static_cast<QWidget *>(field) : table, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        });
    measure(
        out, QStringLiteral("Unique"), [&] { return new UniqueParameterWidget(nullptr, &unique); },
        [](QWidget *editor) {
            UniqueTableWidget *table = static_cast<UniqueParameterWidget *>(editor)->table();
            // If the cell holds no combo box, nothing is pressed, and the key figure covers little
            // more than an empty pass of the event loop.
            auto *combo = qobject_cast<QComboBox *>(table->cellWidget(3, 1));
            if (combo)
                press(combo, Qt::Key_Down);
        });
    measure(
        out, QStringLiteral("Reorder columns"),
        [&] { return new ReorderColumnsParameterWidget(nullptr, &reorder); },
        [](QWidget *editor) {
            ReorderListWidget *list = static_cast<ReorderColumnsParameterWidget *>(editor)->list();
            // Halfway down the 300 columns, so the move to the top has many rows to pass.
            list->setCurrentRow(150);
            // The key moves the selection; the first button moves it to the top.
            press(list, Qt::Key_Up, Qt::ShiftModifier);
            // Without a name, findChild() returns the first tool button it meets, so this depends
            // on the order in which the editor creates its buttons. The key press figure here
            // includes the click.
            editor->findChild<QToolButton *>()->click();
        });
    measure(
        out, QStringLiteral("Split rows"), [&] { return new SplitRowsParameterWidget(nullptr, &split); },
        [](QWidget *editor) {
            // Found by object name, so the name here has to follow if the field in the editor is
            // renamed.
            auto *text = editor->findChild<QLineEdit *>(QStringLiteral("m_matchValueEdit"));
            press(text, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        });
    // Each key press above stored a value.
    out << "stored: " << rename.columnRenames().size() << " rename, " << unique.uniqueOptions().size()
        << " unique options, " << reorder.columnRefList().size() << " ordered, split text '"
        << split.splitRowsSpec().matchValue << "'\n";
    return 0;
}
