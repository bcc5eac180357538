/*
 * Replaces the text of chosen columns by hexadecimal digests. createParameters offers the columns,
 * the algorithm and a secret; execute reads them back by key, copies the input table and
 * overwrites the chosen cells one by one. parameterStates ties the secret to the one algorithm
 * that uses it. The position in the algorithm list is the value that all of these share.
 */
#include "transforms/other/transformhash.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>


namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString hashingKey = QStringLiteral("Hashing");
const QString secretKey = QStringLiteral("Secret");

// The values are positions in the algorithm list of createParameters, so both must keep the same
// order.
enum Algorithm { NoAlgorithm, Sha1, Sha256, Sha512, Sha3_256, Sha3_512, Keccak256, Keccak512, Md5, HmacMd5 };

QCryptographicHash::Algorithm digestOf(int algorithm)
{
    switch (algorithm) {
    case Sha1:
        return QCryptographicHash::Sha1;
    case Sha256:
        return QCryptographicHash::Sha256;
    case Sha512:
        return QCryptographicHash::Sha512;
    // The RealSha3 values are standard SHA-3. Keccak pads its input differently, so the two
    // families give different digests for the same text and are offered separately.
    case Sha3_256:
        return QCryptographicHash::RealSha3_256;
    case Sha3_512:
        return QCryptographicHash::RealSha3_512;
    case Keccak256:
        return QCryptographicHash::Keccak_256;
    case Keccak512:
        return QCryptographicHash::Keccak_512;
    // Md5 comes here, and so does HmacMd5, for which execute builds the hash object but does not
    // use it.
    default:
        return QCryptographicHash::Md5;
    }
}

// 128 bits from the system's random source, so that no two documents share a
// key unless the user gives them one.
QString newSecret()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString secret;
    // Each word is padded to 8 digits, so 0xab becomes "000000ab" and the secret always has 32
    // characters.
    for (quint32 word : words)
        secret += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return secret;
}
}

// Hashes one text in a single step; execute reaches the same digest through an object that it
// resets for each cell, setting the key only once.
QString hmacMd5(const QString &text, const QString &key)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), QCryptographicHash::Md5).toHex());
}

QSet<QString> TransformHash::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"anonimise", "anonymize", "hmac", "md5", "keccak", "sha512", "sha256", "sha3", "sha2", "sha1", "hashing"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformHash::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) gives a null node instead of failing when there is no input.
    addParameter(newColumnsParameter(inputs.value(0)));

    // The first entry stands for no choice; execute then leaves the table as it is.
    const QStringList algorithms{QStringLiteral("<select>"),   QStringLiteral("SHA1"),
                                 QStringLiteral("SHA-256"),    QStringLiteral("SHA-512"),
                                 QStringLiteral("SHA3-256"),   QStringLiteral("SHA3-512"),
                                 QStringLiteral("Keccak-256"), QStringLiteral("Keccak-512"),
                                 QStringLiteral("MD5"),        QStringLiteral("HMAC-MD5")};
    auto *hashing = new Parameter(ParameterKind::Selection, hashingKey, QStringLiteral("Algorithm"),
                                  algorithms.first(), algorithms);
    hashing->setHighlightFirstItem(true);
    hashing->setToolTip(QStringLiteral("Select the hashing algorithm."));
    addParameter(hashing);

    // A fresh secret is drawn on each call.
    auto *secret = new Parameter(ParameterKind::Text, secretKey, QStringLiteral("Secret"), newSecret(), QVariant());
    secret->setToolTip(QStringLiteral("Secret key for HMAC-MD5. It is saved in the document."));
    addParameter(secret);
}

Dataset TransformHash::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *hashing = parameter(hashingKey);
    const Parameter *secret = parameter(secretKey);
    if (!columns || !hashing) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // Copied before the algorithm is looked at, so that the table passes through unchanged while
    // none is selected.
    result = *inputs.first()->dataset();
    const int algorithm = selectedIndexOrNone(hashing);
    if (algorithm <= NoAlgorithm) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    const int columnCount = result.columnCount();
    // One flag per column, so that the inner loop tests a column without searching the list of
    // chosen ones.
    const std::vector<char> chosen = chosenColumnMask(columns, columnCount);

    // Converted to UTF-8 as in hmacMd5, so that both give the same digest for the same key and
    // text.
    const QByteArray key = secret ? secret->toString().toUtf8() : QByteArray();
    QMessageAuthenticationCode hmac(QCryptographicHash::Md5, key);
    QCryptographicHash hash(digestOf(algorithm));
    qint64 changed = 0;
    qint64 unchanged = 0;
    const int rowCount = result.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        // Empty cells are hashed like others, so they too end up holding a digest. A column that
        // already holds digests is hashed again, over its hexadecimal text.
        for (int c = 0; c < columnCount; ++c) {
            if (!chosen[size_t(c)])
                continue;
            const ColumnIndex column(c);
            const QString &text = result.cell(row, column);
            QByteArray digest;
            if (algorithm == HmacMd5) {
                // Clears the data of the previous cell but keeps the key.
                hmac.reset();
                hmac.addData(text.toUtf8());
                digest = hmac.result();
            } else {
                hash.reset();
                hash.addData(text.toUtf8());
                digest = hash.result();
            }
            // Two digits per byte: 32 characters for MD5 and HMAC-MD5, 64 for SHA-256, 128 for
            // SHA-512.
            const QString hex = QString::fromLatin1(digest.toHex());
            if (hex == text) {
                ++unchanged;
            } else {
                result.setCell(row, ColumnIndex(c), hex);
                ++changed;
            }
        }
    }
    if (changed == 0)
        setSummary(QStringLiteral("No changes"));
    else
        setSummary(QStringLiteral("%1 changed, %2 unchanged").arg(intToString(changed, true), intToString(unchanged, true)));
    return result;
}

QString TransformHash::description() const
{
    return QStringLiteral("Perform a one-way hashing.");
}

ParameterStates TransformHash::parameterStates() const
{
    const Parameter *hashing = parameter(hashingKey);
    if (!hashing)
        return {};
    // The secret matters to HMAC-MD5 alone; the plain digests ignore it.
    return {{secretKey, hashing->currentIndex() == HmacMd5}};
}
