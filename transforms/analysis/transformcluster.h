#pragma once

#include "transforms/framework/transform.h"

class ClusterTexts;

// Sorts rows into clusters by how similar the text of one column is to a list of
// terms, typed by the user or found by a timed search; adds the "Cluster" and
// "Closeness" columns.
class TransformCluster : public TransformOf<TransformCluster>
{
    Q_OBJECT

public:
    TransformCluster() : TransformOf(TransformType::Cluster) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;

private:
    // Each returns the number of rows given a cluster and appends its warnings to
    // warnings, which follow the count of rows left out.
    int clusterManually(Dataset &result, const ClusterTexts &texts, const QString &termsText, int closeness,
                        bool caseSensitive, bool *stopped, QStringList &warnings);
    int clusterBySearch(Dataset &result, const ClusterTexts &texts, const QStringList &startTerms, int closeness,
                        int maxTerms, qint64 timeLimitMs, bool *stopped, QStringList &warnings);
    void report(const Dataset &result, ColumnIndex column, QStringList &warnings);
};
