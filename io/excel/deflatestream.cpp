#include "io/excel/deflatestream.h"

#include <zlib.h>

#include <algorithm>

namespace excel {
namespace {
// zlib takes sizes of 32 bits: larger input goes in pieces.
constexpr qint64 MaxPiece = qint64(1) << 30;
}

DeflateStream::DeflateStream() : m_stream(std::make_unique<z_stream_s>())
{
    *m_stream = z_stream_s();
    // The settings of a QuaZipFile's entry: default level, raw, 8 for memory.
    m_ok = deflateInit2(m_stream.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

DeflateStream::~DeflateStream()
{
    if (m_ok)
        deflateEnd(m_stream.get());
}

bool DeflateStream::add(const char *data, qint64 size, std::string &out)
{
    return run(data, size, Z_NO_FLUSH, out);
}

bool DeflateStream::sync(std::string &out)
{
    return run(nullptr, 0, Z_SYNC_FLUSH, out);
}

bool DeflateStream::finish(std::string &out)
{
    return run(nullptr, 0, Z_FINISH, out);
}

void DeflateStream::restart()
{
    if (m_ok)
        m_ok = deflateReset(m_stream.get()) == Z_OK;
    m_hasInput = false;
}

bool DeflateStream::run(const char *data, qint64 size, int flush, std::string &out)
{
    if (!m_ok)
        return false;
    z_stream_s &stream = *m_stream;
    qint64 left = size;
    const auto *next = reinterpret_cast<const Bytef *>(data);
    if (size > 0) {
        m_hasInput = true;
        m_size += size;
        for (qint64 done = 0; done < size; done += MaxPiece)
            m_crc = quint32(crc32_z(m_crc, next + done, size_t(std::min(MaxPiece, size - done))));
    }
    for (;;) {
        const uInt piece = uInt(std::min(left, MaxPiece));
        stream.next_in = const_cast<Bytef *>(next);
        stream.avail_in = piece;
        const int pieceFlush = left > piece ? Z_NO_FLUSH : flush;
        // Room for what this piece may give, and more when it does not fit.
        do {
            const size_t before = out.size();
            const size_t room = size_t(deflateBound(&stream, stream.avail_in)) + 64;
            out.resize(before + room);
            stream.next_out = reinterpret_cast<Bytef *>(&out[before]);
            stream.avail_out = uInt(room);
            const int result = deflate(&stream, pieceFlush);
            out.resize(before + (room - stream.avail_out));
            if (result == Z_STREAM_ERROR) {
                m_ok = false;
                return false;
            }
        } while (stream.avail_out == 0 || stream.avail_in > 0);
        next += piece;
        left -= piece;
        if (left <= 0)
            return true;
    }
}

}
