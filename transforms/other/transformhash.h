#pragma once

#include "transforms/framework/transform.h"

// Replaces the values of the chosen columns, in place, by a one-way digest of
// their UTF-8 text in lowercase hexadecimal, or by their HMAC-MD5 under a key.
class TransformHash : public TransformOf<TransformHash>
{
    Q_OBJECT

public:
    TransformHash() : TransformOf(TransformType::Hash) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};

// The HMAC-MD5 (RFC 2104) of text's UTF-8 bytes under key's UTF-8 bytes, as 32
// lowercase hexadecimal digits; a key longer than MD5's 64-byte block is hashed first.
QString hmacMd5(const QString &text, const QString &key);
