#pragma once

#include <QtGlobal>

#include <memory>
#include <string>

struct z_stream_s;

namespace excel {

// A raw deflate stream as a zip entry holds it, made with the settings QuaZip
// uses (default level), that counts the checksum and size of what it was given.
// The compressed bytes are appended to the caller's string.
class DeflateStream
{
public:
    DeflateStream();
    ~DeflateStream();
    DeflateStream(const DeflateStream &) = delete;
    DeflateStream &operator=(const DeflateStream &) = delete;

    bool add(const char *data, qint64 size, std::string &out);
    // Ends what was given so far on a byte boundary, the stream left open.
    bool sync(std::string &out);
    // Ends the stream: its last block is marked as the last.
    bool finish(std::string &out);
    // Starts afresh: what follows refers to nothing given before, so that pieces
    // compressed elsewhere may come in between. Checksum and size go on.
    void restart();
    // Whether anything was given since the stream was started or restarted.
    bool hasInput() const { return m_hasInput; }

    quint32 crc() const { return m_crc; }
    qint64 size() const { return m_size; }

private:
    bool run(const char *data, qint64 size, int flush, std::string &out);

    std::unique_ptr<z_stream_s> m_stream;
    bool m_ok = false;
    bool m_hasInput = false;
    quint32 m_crc = 0;
    qint64 m_size = 0;
};

}
