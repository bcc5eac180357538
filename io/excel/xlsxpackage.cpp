/*
 * Opens a zip container, lists its entries once, and hands the parts out by name, either as
 * inflating devices with a size guard or as raw copies into another zip. open() has to succeed
 * before parts are read or copied, since it creates the zip handle and fills the name tables. All
 * reads go through that one handle and move its current entry, so a part's device should be
 * finished and released before the next part is opened or copied. Failures come back as false or
 * null with the reason in m_error, while a missing part gives null without touching it.
 */
#include "io/excel/xlsxpackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace excel {
namespace {
// A part larger than this is refused whatever its ratio: no sheet that fits in a
// table of this program is that large.
constexpr qint64 MaxPartSize = qint64(4) << 30;
// Past this size a part must not inflate more than MaxRatio times its compressed
// size. Real sheets stay far below (repetitive ones reach some tens); deflate's
// highest ratio, just over 1000, is what a bomb uses.
constexpr qint64 RatioCheckSize = qint64(64) << 20;
constexpr qint64 MaxRatio = 250;

// Reads a zip entry and stops with an error once the inflated size passes the
// bounds.
class GuardedPartDevice : public QIODevice
{
public:
    // A size of 0 is raised to 1 because readData() divides by it.
    GuardedPartDevice(QuaZip *zip, const QString &name, qint64 compressedSize)
        : m_zip(zip), m_file(zip), m_name(name), m_compressedSize(qMax<qint64>(compressedSize, 1))
    {
    }

    // Selects the entry and opens it before the device itself counts as open, so on failure the
    // device stays closed and failure() holds the reason. It moves the shared zip's current entry.
    bool openPart()
    {
        if (!m_zip->setCurrentFile(m_name, QuaZip::csSensitive) || !m_file.open(QIODevice::ReadOnly)) {
            m_failure = QStringLiteral("The part '%1' cannot be read.").arg(m_name);
            return false;
        }
        // Opens the QIODevice base as well; without it readAll() and the XML reader would refuse
        // to read and readData() would not be reached.
        return open(QIODevice::ReadOnly);
    }
    void close() override
    {
        m_file.close();
        QIODevice::close();
    }
    bool isSequential() const override { return true; }
    QString failure() const { return m_failure; }
    bool atPartEnd() const { return m_ended; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // After a failure each further read fails too, and the first reason is kept.
        if (!m_failure.isEmpty())
            return -1;
        const qint64 n = m_file.read(data, maxSize);
        if (n < 0) {
            m_failure = QStringLiteral("The part '%1' is damaged: %2").arg(m_name, m_file.errorString());
            return -1;
        }
        if (n == 0) {
            m_ended = true;
            // minizip reports a bad checksum only at the end.
            if (m_file.getZipError() != UNZ_OK) {
                m_failure = QStringLiteral("The part '%1' is damaged.").arg(m_name);
                return -1;
            }
            return 0;
        }
        m_total += n;
        // Counts bytes really inflated, not what a header claims. The ratio matters only past 64
        // MiB: 1 MiB of compressed data passes until its output reaches 251 MiB (integer division,
        // more than 250), while a 200 KiB part is stopped just past 64 MiB, where its ratio is
        // already 327.
        if (m_total > MaxPartSize || (m_total > RatioCheckSize && m_total / m_compressedSize > MaxRatio)) {
            m_failure = QStringLiteral("The part '%1' inflates past a sane size; the file may be a zip bomb.")
                            .arg(m_name);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QuaZip *m_zip;
    QuaZipFile m_file;
    QString m_name;
    qint64 m_compressedSize;
    qint64 m_total = 0;
    bool m_ended = false;
    QString m_failure;
};

// Walks the zip's central directory before minizip does. minizip parses an
// entry's extra field in steps of four bytes and goes on past the end of the file
// when its length says so, for each listing and each part it looks up: an entry
// that runs past the end of the file would make a small file cost minutes. Such a
// directory is refused (*fatal); one whose entries run past the directory's own end
// is marked as not to be trusted. A ZIP64 directory is left to minizip.
QString checkCentralDirectory(const QString &path, bool *fatal)
{
    *fatal = false;
    QFile file(path);
    // A file that cannot be opened is no directory problem: the empty result lets open() go on,
    // and opening the zip then reports it.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = file.size();
    constexpr qint64 EndSize = 22;
    // The end record has 22 fixed bytes and then a comment of at most 65535, so it must start
    // within the last 65557 bytes.
    const qint64 tailSize = qMin<qint64>(size, EndSize + 0xFFFF);
    if (tailSize < EndSize || !file.seek(size - tailSize))
        return QString();
    const QByteArray tail = file.read(tailSize);
    // Searches backwards from the last position where a whole record still fits, so the fields
    // read below stay inside the tail.
    const int end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4), int(tail.size() - EndSize));
    if (end < 0)
        return QString(); // minizip says what is wrong
    // Zip numbers are little-endian: the bytes 34 12 (hex) give 0x1234. The uchar casts keep bytes
    // from 0x80 up from being sign-extended.
    const auto u16 = [](const char *p) { return quint16(uchar(p[0]) | (uchar(p[1]) << 8)); };
    const auto u32 = [&](const char *p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); };
    const char *record = tail.constData() + end;
    const quint16 entries = u16(record + 10);
    const quint32 directorySize = u32(record + 12);
    const quint32 directoryOffset = u32(record + 16);
    // All-ones fields say that the real value stands in a ZIP64 record; that record's 20-byte
    // locator comes directly before the end record.
    const bool zip64 = entries == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu
        || (end >= 20 && tail.mid(end - 20, 4) == QByteArray("PK\x06\x07", 4));
    // Turns the position in the tail into one in the file. In a file of 100000 bytes without a zip
    // comment the tail starts at 34443 and the record is found at 65535 in it, so endAt is 99978.
    const qint64 endAt = size - tailSize + end;
    if (zip64 || directorySize > endAt)
        return QString();
    // minizip finds the directory where the end record says it ends, whatever the
    // offset says (data may come before the zip).
    const qint64 start = endAt - directorySize;
    if (!file.seek(start))
        return QString();
    const QByteArray directory = file.read(qint64(directorySize));
    const qint64 afterDirectory = size - start; // what the entries can reach before the file ends
    qint64 at = 0;
    QString problem;
    for (int i = 0; i < entries; ++i) {
        // An entry's fixed header takes 46 bytes. Checking that they lie inside the buffer first
        // also covers the length fields read from it below.
        if (at + 46 > directory.size() || directory.mid(int(at), 4) != QByteArray("PK\x01\x02", 4)) {
            // Past the directory: minizip reads on into what follows, within the file.
            if (at + 46 > afterDirectory) {
                *fatal = true;
                return QStringLiteral("The zip directory is damaged: entry %1 lies past the end of the file.")
                    .arg(i + 1);
            }
            // Without a valid header the next entry's position is unknown, so the walk stops here.
            // This is not fatal: the package can still be read, with the problem noted.
            if (problem.isEmpty())
                problem = QStringLiteral("Entry %1 of the zip directory lies outside it.").arg(i + 1);
            break;
        }
        const char *entry = directory.constData() + at;
        // Offsets 28, 30 and 32 hold the lengths of the name, the extra field and the comment. An
        // entry with a 15-character name and neither of the others takes 61 bytes.
        const qint64 length = 46 + qint64(u16(entry + 28)) + u16(entry + 30) + u16(entry + 32);
        if (at + length > afterDirectory) {
            *fatal = true;
            return QStringLiteral("The zip directory is damaged: entry %1 runs past the end of the file.").arg(i + 1);
        }
        if (at + length > directory.size() && problem.isEmpty())
            problem = QStringLiteral("Entry %1 of the zip directory runs past its end.").arg(i + 1);
        at += length;
    }
    return problem;
}
}

XlsxPackage::XlsxPackage() = default;

XlsxPackage::~XlsxPackage()
{
    // Null while open() has not got past the directory check.
    if (m_zip)
        m_zip->close();
}

// Meant for one call per object: the name tables are added to and not cleared. A directory problem
// that is not fatal does not make it fail; callers that need a complete list must ask
// directoryProblem().
bool XlsxPackage::open(const QString &path)
{
    m_path = path;
    m_fileSize = QFileInfo(path).size();
    bool fatal = false;
    m_directoryProblem = checkCentralDirectory(path, &fatal);
    if (fatal) {
        m_error = m_directoryProblem;
        return false;
    }
    m_zip = std::make_unique<QuaZip>(path);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        m_error = QStringLiteral("The file is not a complete zip package.");
        return false;
    }
    const QList<QuaZipFileInfo64> entries = m_zip->getFileInfoList64();
    // The list alone would not tell a failed listing from a short one.
    if (m_zip->getZipError() != UNZ_OK) {
        m_error = QStringLiteral("The zip directory cannot be read.");
        return false;
    }
    const int announced = m_zip->getEntriesCount();
    // A count of 0xFFFF is the ZIP64 marker and a negative one an error, so neither is compared. A
    // problem found earlier is kept.
    if (m_directoryProblem.isEmpty() && announced >= 0 && announced != 0xFFFF && announced != entries.size())
        m_directoryProblem = QStringLiteral("The zip directory announces %1 entries but holds %2.")
                                 .arg(announced)
                                 .arg(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QuaZipFileInfo64 &entry = entries.at(i);
        if (entry.name.isEmpty()) {
            if (m_directoryProblem.isEmpty())
                m_directoryProblem = QStringLiteral("Entry %1 of the zip directory has no name.").arg(i + 1);
            continue;
        }
        const QString lower = entry.name.toLower();
        // The first entry of a name wins. "xl/Workbook.xml" and "xl/workbook.xml" count as the
        // same part, as lookups ignore case.
        if (m_names.contains(lower)) {
            if (m_directoryProblem.isEmpty())
                m_directoryProblem = QStringLiteral("The zip directory names the part '%1' twice.").arg(entry.name);
            continue;
        }
        m_names.insert(lower, entry.name);
        m_partNames.append(entry.name);
        // A header may lie; the whole file bounds what the entry can hold.
        m_compressedSizes.insert(entry.name, qMin<qint64>(qint64(entry.compressedSize), m_fileSize));
    }
    return true;
}

// Gives the name as stored: "/XL/Workbook.xml" finds "xl/workbook.xml". An empty result can stand
// for "no such part" because entries without a name are not put in the table.
QString XlsxPackage::actualName(const QString &name) const
{
    QString key = name;
    if (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    return m_names.value(key.toLower());
}

bool XlsxPackage::hasPart(const QString &name) const
{
    return !actualName(name).isEmpty();
}

// Null has two meanings: a missing part leaves m_error as it was, an unreadable one sets it.
// relationships() tells them apart by that.
std::unique_ptr<QIODevice> XlsxPackage::openPart(const QString &name)
{
    const QString actual = actualName(name);
    if (actual.isEmpty())
        return nullptr;
    auto device = std::make_unique<GuardedPartDevice>(m_zip.get(), actual, m_compressedSizes.value(actual));
    if (!device->openPart()) {
        m_error = device->failure();
        return nullptr;
    }
    return device;
}

bool XlsxPackage::partReadCompletely(QIODevice *device)
{
    // The cast is unchecked, so the device must come from openPart(). The answer rests on a
    // recorded failure; a bad checksum is recorded only when the read reaches the end of the part.
    auto *part = static_cast<GuardedPartDevice *>(device);
    if (!part->failure().isEmpty()) {
        m_error = part->failure();
        return false;
    }
    return true;
}

// When reading breaks off, data holds what came before the failure. A missing part gives false
// without a new error.
bool XlsxPackage::readPart(const QString &name, QByteArray *data)
{
    std::unique_ptr<QIODevice> device = openPart(name);
    if (!device)
        return false;
    *data = device->readAll();
    return partReadCompletely(device.get());
}

bool XlsxPackage::copyRaw(const QString &name, QuaZip *target)
{
    const QString actual = actualName(name);
    if (actual.isEmpty() || !m_zip->setCurrentFile(actual, QuaZip::csSensitive)) {
        m_error = QStringLiteral("The part '%1' cannot be read.").arg(name);
        return false;
    }
    QuaZipFileInfo64 info;
    m_zip->getCurrentFileInfo(&info);
    QuaZipFile in(m_zip.get());
    int method = 0;
    int level = 0;
    // The last argument asks for raw access: the bytes come out still compressed, and method and
    // level are filled in for the target entry.
    if (!in.open(QIODevice::ReadOnly, &method, &level, true)) {
        m_error = QStringLiteral("The part '%1' cannot be read.").arg(name);
        return false;
    }
    QuaZipNewInfo newInfo(info);
    // Raw bytes do not tell the zip writer the inflated size or the checksum, so both are handed
    // over from the source entry.
    newInfo.uncompressedSize = ulong(info.uncompressedSize);
    QuaZipFile out(target);
    if (!out.open(QIODevice::WriteOnly, newInfo, nullptr, info.crc, method, level, true)) {
        m_error = QStringLiteral("The part '%1' cannot be written.").arg(name);
        return false;
    }
    char buffer[1 << 16];
    qint64 n = 0;
    // The loop ends on 0 at the end of the entry and on a negative value on an error; the check
    // after it separates them.
    while ((n = in.read(buffer, sizeof buffer)) > 0) {
        if (out.write(buffer, n) != n) {
            m_error = QStringLiteral("The part '%1' cannot be written.").arg(name);
            return false;
        }
    }
    // Closing finishes the entry in the target and may fail itself, so it comes before the error
    // check.
    out.close();
    if (n < 0 || out.getZipError() != ZIP_OK) {
        m_error = QStringLiteral("The part '%1' cannot be copied.").arg(name);
        return false;
    }
    return true;
}

bool XlsxPackage::relationships(const QString &partName, QVector<Relationship> *relationships)
{
    relationships->clear();
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets/_rels/sheet1.xml.rels". An empty part name
    // gives "_rels/.rels", the relationships of the package itself.
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    const QString relsName = partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1)
        + QStringLiteral(".rels");
    std::unique_ptr<QIODevice> device = openPart(relsName);
    // No device and no error means that the part has no relationships, which is a success. This
    // needs m_error to be empty beforehand.
    if (!device)
        return m_error.isEmpty();
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            Relationship relationship;
            relationship.id = attributes.value(QLatin1String("Id")).toString();
            const QStringRef type = attributes.value(QLatin1String("Type"));
            // Keeping the last segment makes transitional and strict type URIs compare alike.
            relationship.type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1).toString();
            relationship.external =
                attributes.value(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive)
                == 0;
            const QString target = attributes.value(QLatin1String("Target")).toString();
            relationship.target = relationship.external ? target : resolveTarget(partName, target);
            relationships->append(relationship);
        }
    }
    // Asked before the XML error, because a read that breaks off also looks like malformed XML and
    // the device knows the real cause.
    if (!partReadCompletely(device.get()))
        return false;
    if (xml.hasError()) {
        m_error = QStringLiteral("The part '%1' is not well-formed XML: %2").arg(relsName, xml.errorString());
        return false;
    }
    return true;
}

QString XlsxPackage::relativeTarget(const QString &sourcePart, const QString &part)
{
    // From "xl/workbook.xml", "xl/worksheets/sheet1.xml" becomes "worksheets/sheet1.xml", while
    // "docProps/app.xml", outside the folder, becomes "/docProps/app.xml". resolveTarget() turns
    // both back.
    const QString folder = sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1);
    return part.startsWith(folder) ? part.mid(folder.size()) : QLatin1Char('/') + part;
}

QString XlsxPackage::resolveTarget(const QString &sourcePart, const QString &target)
{
    QString decoded = target;
    decoded.replace(QLatin1String("%20"), QLatin1String(" "));
    if (decoded.startsWith(QLatin1Char('/')))
        return decoded.mid(1);
    QStringList parts = sourcePart.split(QLatin1Char('/'));
    // Drops the file name and keeps the folder: "../comments1.xml" seen from
    // "xl/worksheets/sheet1.xml" gives "xl/comments1.xml". A ".." above the root is ignored.
    parts.removeLast();
    for (const QString &piece : decoded.split(QLatin1Char('/'))) {
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != QLatin1String(".") && !piece.isEmpty()) {
            parts.append(piece);
        }
    }
    return parts.join(QLatin1Char('/'));
}

}
