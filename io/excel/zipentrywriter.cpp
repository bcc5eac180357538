#include "io/excel/zipentrywriter.h"

#include <quazip/quazip.h>
#include <quazip/zip.h>

#include <QDateTime>
#include <QTextCodec>

#include <zlib.h>

#include <algorithm>

namespace excel {
namespace {
// Compressed bytes are handed to the zip in pieces of this size, the size of the
// written bytes gathered before they are compressed.
constexpr qint64 PieceSize = 1 << 18;
// QuaZip's "version made by" (3.0) beside the system's code.
constexpr uLong MadeByVersion = 30;
}

ZipEntryWriter::ZipEntryWriter(QuaZip *zip, const QString &name) : m_zip(zip), m_name(name) {}

ZipEntryWriter::~ZipEntryWriter()
{
    // Abandoned (a failure or Stop): the entry is closed all the same, so that the
    // zip stays consistent until the file that holds it is dropped.
    closeEntry();
}

bool ZipEntryWriter::openEntry()
{
    // What QuaZipFile gives a new entry, in raw mode: the bytes come compressed.
    zip_fileinfo info = {};
    const QDateTime now = QDateTime::currentDateTime();
    info.tmz_date.tm_year = uInt(now.date().year());
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    zipFile file = m_zip->getZipFile();
    if (m_zip->isDataDescriptorWritingEnabled())
        zipSetFlags(file, ZIP_WRITE_DATA_DESCRIPTOR);
    else
        zipClearFlags(file, ZIP_WRITE_DATA_DESCRIPTOR);
    const QByteArray name = m_zip->isUtf8Enabled() ? m_name.toUtf8() : m_zip->getFileNameCodec()->fromUnicode(m_name);
    const int result = zipOpenNewFileInZip4_64(file, name.constData(), &info, nullptr, 0, nullptr, 0, "", Z_DEFLATED,
                                               Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                               (uLong(m_zip->getOsCode()) << 8) | MadeByVersion, 0,
                                               m_zip->isZip64Enabled() ? 1 : 0);
    if (result != ZIP_OK)
        return false;
    m_entryOpen = true;
    return open(QIODevice::WriteOnly);
}

qint64 ZipEntryWriter::writeData(const char *data, qint64 size)
{
    if (m_failed || !m_entryOpen)
        return -1;
    m_pending.append(data, size_t(size));
    if (qint64(m_pending.size()) >= PieceSize && !compressPending())
        return -1;
    return size;
}

bool ZipEntryWriter::compressPending()
{
    if (!m_pending.empty()) {
        m_crc = quint32(crc32_z(m_crc, reinterpret_cast<const Bytef *>(m_pending.data()), m_pending.size()));
        m_size += qint64(m_pending.size());
        m_failed = m_failed || !m_stream.add(m_pending.data(), qint64(m_pending.size()), m_out);
        m_pending.clear();
    }
    if (qint64(m_out.size()) >= PieceSize) {
        m_failed = m_failed || !put(m_out);
        m_out.clear();
    }
    return !m_failed;
}

bool ZipEntryWriter::writeBlock(const Block &block)
{
    if (m_failed || !m_entryOpen)
        return false;
    compressPending();
    // What was written before ends on a byte boundary, and what comes after the
    // block must not refer back into the stretch before it.
    if (m_stream.hasInput()) {
        m_failed = m_failed || !m_stream.sync(m_out);
        m_stream.restart();
    }
    m_failed = m_failed || !put(m_out);
    m_out.clear();
    m_failed = m_failed || !put(block.deflated);
    m_crc = quint32(crc32_combine64(m_crc, block.crc, block.size));
    m_size += block.size;
    return !m_failed;
}

bool ZipEntryWriter::finish()
{
    if (!m_entryOpen)
        return false;
    if (compressPending()) {
        m_failed = m_failed || !m_stream.finish(m_out);
        m_failed = m_failed || !put(m_out);
        m_out.clear();
    }
    closeEntry();
    return !m_failed;
}

bool ZipEntryWriter::put(const std::string &bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const unsigned piece = unsigned(std::min<size_t>(bytes.size() - done, size_t(1) << 30));
        if (zipWriteInFileInZip(m_zip->getZipFile(), bytes.data() + done, piece) != ZIP_OK)
            return false;
        done += piece;
    }
    return true;
}

void ZipEntryWriter::closeEntry()
{
    if (!m_entryOpen)
        return;
    m_entryOpen = false;
    if (zipCloseFileInZipRaw64(m_zip->getZipFile(), ZPOS64_T(m_size), uLong(m_crc)) != ZIP_OK)
        m_failed = true;
    QIODevice::close();
}

}
