#pragma once

#include "core/positions.h"
#include "transforms/framework/transform.h"

class Dataset;

// The shared part of Lookup and Interpolate: both add one column to the top input,
// filled from the bottom input's value column at the bottom rows that each top
// row's cell leads to. Their first five options are alike: the automatic name, the
// new name, the top column, the bottom column matched with it and the bottom value
// column. The base makes the result, checks the three columns against the tables
// they are read from and names the new column; a class fills the column.
class BottomValueTransform : public Transform
{
    Q_OBJECT

public:
    // topColumnKey and bottomColumnKey name options 3 and 4.
    BottomValueTransform(TransformType type, const QString &topColumnKey, const QString &bottomColumnKey);

    Dataset execute(const QList<Node *> &inputs, bool *failed) final;
    // The top column follows the first input, the bottom columns the second.
    void setSourceNodes(const QList<Node *> &upstream, bool applyDefaults) override;
    // When the top column's input moved below the other, the top and bottom columns
    // exchange inputs and values; the value column is cleared, as the table it
    // chose from is now on top.
    bool updateInputOrder(const QList<Node *> &upstream) override;
    // New_Name is used only while the name is not automatic.
    ParameterStates parameterStates() const override;

protected:
    // The three columns, checked against the tables they index.
    struct Columns
    {
        ColumnIndex top;
        ColumnIndex bottom;
        ColumnIndex value;
    };

    // Options 1 to 5, with the labels and tooltips of the class. The tooltip of the
    // bottom column names the top column's label.
    void addColumnParameters(const QList<Node *> &inputs, const QString &topLabel, const QString &topToolTip,
                             const QString &bottomLabel, const QString &valueToolTip);
    Parameter *topColumnParameter() const;
    Parameter *bottomColumnParameter() const;
    Parameter *valueColumnParameter() const;

    // Whether the options of the class besides the five exist; without them execute
    // returns an empty table.
    virtual bool hasOwnParameters() const = 0;
    // Fills the last column of result (a copy of top with that column added) and sets
    // the summary.
    virtual void fillColumn(Dataset &result, const Dataset &top, const Dataset &bottom, const Columns &columns) = 0;

private:
    // The three columns, or false when one is not chosen (no message) or lies beyond
    // its table (a warning naming each such option).
    bool resolveColumns(const Dataset &top, const Dataset &bottom, Columns *columns);

    QString m_topColumnKey;
    QString m_bottomColumnKey;
};
