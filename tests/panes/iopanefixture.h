#pragma once

#include "tests/panes/panefixture.h"

#include "core/dataset.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// For the input and output panes: a diagram of real inputs and outputs in a scene,
// the item pane showing the one chosen with no processing delay, the
// stand-in main window, recorded undo steps and scripted dialogs.
struct IoPaneFixture
{
    IoPaneFixture()
    {
        settings.store()->setProcessingDelay(0.0);
        settings.store()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
        pane.resize(600, 900);
    }
    ~IoPaneFixture()
    {
        pane.setSelectedItems({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QGraphicsItem *> items = scene.items();
        for (QGraphicsItem *item : items) {
            if (auto *connection = dynamic_cast<Connection *>(item))
                delete connection;
        }
    }

    template <class N>
    N *add(N *node)
    {
        scene.addItem(node);
        return node;
    }
    void link(Node *from, Node *to) { scene.addItem(new Connection(from, to)); }

    // The pane of the node, as the item pane shows it when the node is the one selected.
    template <class W>
    W *show(Node *node)
    {
        scene.clearSelection();
        node->setSelected(true);
        pane.setSelectedItems({node});
        return qobject_cast<W *>(pane.itemWidget());
    }

    QString write(const QString &name, const QByteArray &content) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("Cannot write %s", qPrintable(path));
        file.write(content);
        return path;
    }
    QByteArray read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TestSettings settings;
    QTemporaryDir dir;
    MainWindow window;
    RecordedUndo undo;
    ScriptedDialogs dialogs;
    GraphScene scene;
    ItemPane pane;
};

// The labels of the option rows shown, in form order, naming check boxes by their
// text; candidates lists every row label the pane may show.
inline QStringList shownRows(const ItemWidget *widget, const QStringList &candidates)
{
    QStringList shown;
    for (const QString &name : candidates) {
        bool visible = false;
        for (const QLabel *label : widget->findChildren<QLabel *>()) {
            if (label->text() == name && label->isVisibleTo(widget))
                visible = true;
        }
        for (const QCheckBox *box : widget->findChildren<QCheckBox *>()) {
            if (box->text() == name && box->isVisibleTo(widget))
                visible = true;
        }
        if (visible)
            shown.append(name);
    }
    return shown;
}

// The editor of the shown option row with that label.
template <class W>
W *rowEditor(const ItemWidget *widget, const QString &label)
{
    for (QFormLayout *form : widget->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *fieldItem = form->itemAt(row, QFormLayout::FieldRole);
            const auto *text = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
            if (text && fieldItem && text->text() == label)
                return dynamic_cast<W *>(fieldItem->widget());
        }
    }
    return nullptr;
}

inline QCheckBox *checkBox(const ItemWidget *widget, const QString &text)
{
    for (QCheckBox *box : widget->findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// Rows of a table as "a,b" lines, the header first when there is one.
inline QStringList tableLines(const Dataset &data)
{
    QStringList lines;
    if (data.hasHeader())
        lines.append(QLatin1Char('[') + data.columnNames().join(QLatin1Char(',')) + QLatin1Char(']'));
    for (int row = 0; row < data.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < data.columnCount(); ++column)
            cells.append(data.cell(RowIndex(row), ColumnIndex(column)));
        lines.append(cells.join(QLatin1Char(',')));
    }
    return lines;
}
