#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

class QIODevice;
class QuaZip;

namespace excel {

// A relationship of a package part: its id, its type (the last segment of the type
// URI: "worksheet", "sharedStrings", "hyperlink", ...) and its target, resolved to
// a part name unless it is external.
struct Relationship
{
    QString id;
    QString type;
    QString target;
    bool external = false;
};

// The zip container of an Office Open XML file, opened for reading. Part names are
// found without regard to letter case, as the format asks. Every part is read
// through a guard that refuses one inflating past a sane bound or at a ratio only
// a zip bomb reaches, and the reason stays in error().
class XlsxPackage
{
public:
    XlsxPackage();
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage &) = delete;
    XlsxPackage &operator=(const XlsxPackage &) = delete;

    bool open(const QString &path);
    QString error() const { return m_error; }
    void setError(const QString &error) { m_error = error; }

    // The part names as the zip stores them, in zip order: the entries the reader
    // finds, each once.
    QStringList partNames() const { return m_partNames; }
    // Why the zip directory cannot be trusted to list every part, or empty: an
    // entry without a name, a name given twice (letter case aside), or fewer
    // entries than the directory announces. Such a package may still be read, but
    // an edit that copies it part by part would lose what the list misses.
    QString directoryProblem() const { return m_directoryProblem; }
    bool hasPart(const QString &name) const;
    // A device reading the part, or null when there is no such part. Read errors,
    // a bomb among them, show as the device's end: partReadCompletely() tells.
    std::unique_ptr<QIODevice> openPart(const QString &name);
    // Whether the part was read without error; sets error() when not.
    bool partReadCompletely(QIODevice *device);
    // A small part read whole (through the same guard); false when it cannot be.
    bool readPart(const QString &name, QByteArray *data);
    // Copies the part as the zip stores it, compressed bytes, checksum and time
    // included, into another zip open for writing.
    bool copyRaw(const QString &name, QuaZip *target);

    // The relationships of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels");
    // empty when it has none. False when the relationships part cannot be read.
    bool relationships(const QString &partName, QVector<Relationship> *relationships);

    // A target relative to the folder of the source part, as a part name.
    static QString resolveTarget(const QString &sourcePart, const QString &target);
    // The target text that names a part from the source part.
    static QString relativeTarget(const QString &sourcePart, const QString &part);

private:
    QString actualName(const QString &name) const;

    QString m_path;
    qint64 m_fileSize = 0;
    std::unique_ptr<QuaZip> m_zip;
    QHash<QString, QString> m_names; // lower case -> as stored
    QStringList m_partNames; // as stored, in zip order
    QString m_directoryProblem;
    QHash<QString, qint64> m_compressedSizes; // as stored -> compressed size
    QString m_error;
};

}
