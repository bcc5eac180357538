#pragma once

#include "io/excel/deflatestream.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <string>

class QuaZip;

namespace excel {

// One entry of a zip being written, deflated as one stream made of two kinds of
// pieces: bytes written to this device, compressed here as they come (as a
// QuaZipFile would), and blocks compressed beforehand, on any thread. A block
// starts with nothing to refer back to and ends on a byte boundary (a
// DeflateStream given its bytes, then sync()), so that the blocks of a large
// part are compressed side by side and still join into one stream; its checksum
// and size join the entry's.
class ZipEntryWriter : public QIODevice
{
public:
    struct Block
    {
        std::string deflated;
        quint32 crc = 0;
        qint64 size = 0;
    };

    ZipEntryWriter(QuaZip *zip, const QString &name);
    ~ZipEntryWriter() override;
    ZipEntryWriter(const ZipEntryWriter &) = delete;
    ZipEntryWriter &operator=(const ZipEntryWriter &) = delete;

    // Starts the entry; false when the zip refuses it.
    bool openEntry();
    bool writeBlock(const Block &block);
    // Ends the stream and the entry: false when any write to it failed.
    bool finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool compressPending();
    bool put(const std::string &bytes);
    void closeEntry();

    QuaZip *m_zip;
    QString m_name;
    DeflateStream m_stream; // of the bytes written here
    bool m_entryOpen = false;
    bool m_failed = false;
    std::string m_pending; // written, not compressed yet
    std::string m_out;
    quint32 m_crc = 0; // of the entry's bytes so far
    qint64 m_size = 0;
};

}
