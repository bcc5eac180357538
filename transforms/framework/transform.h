#pragma once

#include "core/positions.h"
#include "transforms/framework/transformcatalogue.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class Dataset;
class MessageBlock;
class Node;
class Parameter;

// (option key, enabled) for the options that other options switch on or off.
using ParameterStates = QList<QPair<QString, bool>>;

// The interface every transform implements. A transform owns its options, turns the
// tables of its input nodes into one new table when executed, reports progress
// through processed() and keeps the messages of its last execute for its node.
//
// The base answers everything the catalogue knows (names, category, inputs, flags)
// and does what all transforms share: binding options to inputs, the unset-option
// report, message blocks and progress. A class derives from TransformOf<Itself>,
// which clones it, and supplies description(), createParameters() and execute().
class Transform : public QObject
{
    Q_OBJECT

public:
    explicit Transform(TransformType type);
    ~Transform() override;

    virtual int typeId() const;
    // Lower-case search words: those of the display name and of the category.
    // Classes add their own to the base set.
    virtual QSet<QString> keywords() const;
    virtual int category() const;
    virtual bool isAdvanced() const;
    virtual bool supportsCompareChanges() const;
    virtual bool supportsDrilldown() const;
    virtual bool supportsVerifyFails() const;
    // Builds the options for these inputs; the base only deletes the current ones,
    // so overrides call it first.
    virtual void createParameters(const QList<Node *> &inputs, bool applyDefaults);
    // A new transform of the same class with copies of the options, no messages.
    // The caller owns it.
    virtual Transform *clone() const = 0;
    virtual QList<Parameter *> parameters() const { return m_parameters; }
    // The first option with exactly this key, or null.
    virtual Parameter *parameter(const QString &key) const;
    virtual Parameter *parameterForNode(Node *source) const;
    virtual QList<Parameter *> parametersForNode(Node *source) const;
    virtual QString displayName() const;
    virtual QString typeName() const;
    // inputs are the upstream nodes sorted top to bottom. Set *failed to show the
    // result as an error; it is false on entry.
    virtual Dataset execute(const QList<Node *> &inputs, bool *failed) = 0;
    // Called after a node moved; true when options depending on which input is on
    // top were changed (the node is then stale).
    virtual bool updateInputOrder(const QList<Node *> &upstream);
    virtual QString description() const = 0;
    virtual QString helpImageHtml() const;
    // File name of the help image, empty for none.
    virtual QString iconFile() const;
    virtual QString buttonToolTip() const;
    virtual int minInputs() const;
    // UnlimitedInputs when there is no limit.
    virtual int maxInputs() const;
    // Takes ownership of list; the options it replaces and does not hold are deleted.
    virtual void setParameters(const QList<Parameter *> &list);
    // Binds the column options to upstream (sorted top to bottom): all to the first
    // input for a one-input transform, else successive options to successive inputs.
    virtual void setSourceNodes(const QList<Node *> &upstream, bool applyDefaults);
    virtual bool usesDateFormats() const;
    virtual bool supportsExploreKeys() const;
    virtual bool supportsExploreDuplicates() const;

    // Keys of the options the key and duplicate explorers read; empty when the
    // transform has no such option.
    virtual QString topKeyParameterKey() const { return {}; }
    virtual QString bottomKeyParameterKey() const { return {}; }
    virtual QString caseSensitiveParameterKey() const { return {}; }
    virtual QString columnsParameterKey() const { return {}; }
    virtual QString matchTypeParameterKey() const { return {}; }
    virtual QString ignoreSpacesParameterKey() const { return {}; }
    virtual QString ignorePunctuationParameterKey() const { return {}; }
    virtual QString fuzzinessParameterKey() const { return {}; }
    virtual QString dedupeModeParameterKey() const { return {}; }

    virtual bool hidesDisabledParameters() const;
    virtual bool isHiddenFromActionPane() const { return false; }
    // The options whose use depends on other options, with whether they are used.
    virtual ParameterStates parameterStates() const { return {}; }
    // Appends "1 option not set" or "%1 options not set" to the warnings, counting
    // only the unset options that parameterStates() does not disable.
    virtual void reportUnsetOptions();
    // Before execute: each column option that parameterStates() does not disable
    // compares its columns with those now at their places and follows those that
    // moved (Parameter::checkBoundColumns), adding its warnings and infos. False
    // when a column is nowhere and has none left at its place: the transform is
    // then not run.
    bool checkBoundColumns();

    // Takes ownership of p and appends it; the pane shows options in this order.
    void addParameter(Parameter *p);

    QStringList warnings() const { return m_warnings; }
    QStringList infos() const { return m_infos; }
    // The infos of checkBoundColumns(): the columns the options followed to another
    // place, which a command-line run reports.
    QStringList movedColumnInfos() const { return m_movedColumnInfos; }
    QString summary() const { return m_summary; }
    bool hasWarnings() const { return !m_warnings.isEmpty(); }
    bool hasInfos() const { return !m_infos.isEmpty(); }
    void clearMessages();
    // The warnings, infos and summary of other's last execute (an undo snapshot
    // keeps what its node showed).
    void copyMessagesFrom(const Transform &other);

    // How many of words (lower case) begin at least one keyword.
    int matchingKeywordCount(const QStringList &words) const;

    // The preferred date format that each of columns follows; columns that hold no
    // dates are left out.
    QMap<ColumnIndex, QString> columnDateFormats(const Dataset *data, const QSet<ColumnIndex> &columns) const;

    // Sets both single-column options to the pair of columns whose values overlap
    // best, when the overlap is convincing; false (nothing changed) otherwise.
    bool guessKeyColumns(Parameter *topKey, Parameter *bottomKey, bool scaleByRows);
    // Key reports after a run; where is the label of the key option of data.
    void reportDuplicateKeys(const QString &where, const Dataset *data, ColumnIndex keyColumn, bool caseSensitive);
    void reportWhitespaceKeys(const QString &where, const Dataset *data, ColumnIndex keyColumn);
    // Returns the number of rows whose key is not in keysInBoth.
    int reportKeyMisses(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                        const QSet<QString> &keysInBoth, bool caseSensitive);

signals:
    // The share of the work done, from 0.0 up to just under 1.0.
    void processed(double fraction);

protected:
    const TransformInfo &info() const { return transformInfo(m_type); }

    void addWarning(const QString &line) { m_warnings.append(line); }
    void addInfo(const QString &line) { m_infos.append(line); }
    // Append the block's lines under header; nothing when the block is empty.
    void addWarnings(const MessageBlock &block, const QString &header);
    void addInfos(const MessageBlock &block, const QString &header);
    void setSummary(const QString &text) { m_summary = text; }

    // The entry chosen in a Selection option. A stored text that is no entry (a
    // document of another version, a hand edit) never indexes -1: it falls back to
    // defaultIndex, with a warning naming the option and the text.
    int selectedIndex(const Parameter *option, int defaultIndex);
    // The same for a choice whose default would change cells the user did not ask to
    // change (a case, decode or hash choice): -1 with the warning, and the caller
    // then leaves the cells as they are.
    int selectedIndexOrNone(const Parameter *option);
    // The warning of selectedIndex() alone, for an option whose stored text the
    // transform reads in more ways than as an entry; returns defaultIndex.
    int fallBackToDefault(const Parameter *option, int defaultIndex);

    // Emits processed() for every thousandth row (row 0 included) of a table with rows.
    void reportProgress(int row, int rowCount)
    {
        if (row % 1000 == 0 && rowCount > 0)
            emit processed(double(row) / rowCount);
    }

    // updateInputOrder() of the keyed two-input transforms, whose top and bottom
    // key options sit at fixed positions of an option list at least minimumCount
    // long: when the top key's input lies lower on the canvas than the bottom
    // key's, the two options exchange inputs and values.
    bool keepKeyOptionsInInputOrder(const QList<Node *> &upstream, int topPosition, int bottomPosition,
                                    int minimumCount);

    // Default keys of a keyed two-input transform: the guess, or else each key
    // option takes the only column of its input.
    void guessOrPreselectKeyColumns(Parameter *topKey, Parameter *bottomKey, bool scaleByRows);

    // Whether number, which key resolved to, is a column of data. A number beyond the
    // table (an option out of step with its input) must never be read: false, with a
    // warning naming the option.
    bool isKeyColumnOf(const Parameter *key, ColumnNumber number, const Dataset *data);

    // Appends a copy of every option, in order, to copy.
    void copyParametersTo(Transform *copy) const;

private:
    void deleteParameters();
    static bool isDisabledParameter(const ParameterStates &states, const QString &key);

    TransformType m_type;
    QList<Parameter *> m_parameters; // owned
    QStringList m_warnings;
    QStringList m_infos;
    QStringList m_movedColumnInfos;
    QString m_summary;
};

// The base of every transform class: Derived only needs a default constructor
// passing its TransformType, and is cloned without writing a line for it. Base is
// Transform, or a class between it and a family of transforms that share options
// and steps; it takes the TransformType as its constructor argument.
template <class Derived, class Base = Transform>
class TransformOf : public Base
{
public:
    using Base::Base;

    Transform *clone() const override
    {
        auto *copy = new Derived;
        this->copyParametersTo(copy);
        return copy;
    }
};

// The prototype stored under typeName in documents (exact match), or null.
Transform *prototypeByTypeName(const QList<Transform *> &prototypes, const QString &typeName);
