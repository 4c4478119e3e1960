/*
 * Gives random-access reads over a gzip file by inflating it forward and remembering access points
 * at deflate block boundaries. Each point stores the compressed offset, the unused bit count and
 * the window of output before it. A read near the current output is served from a ring of recent
 * output. A read behind it, or far ahead, resumes raw inflation from the nearest earlier point, or
 * restarts from byte 0. Multi-member files and trailing zero padding are handled, and only the
 * first fault is recorded, after which reads from its output offset on return 0.
 */
#include "recording/GzipReader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {
// Compressed bytes pulled from the device per refill: 128 KiB.
constexpr int kInputChunk = 128 * 1024;
// The gzip member trailer: CRC-32 plus the 4-byte length.
constexpr int kGzipTrailer = 8;
// In zlib, windowBits 15 plus 32 detects either a gzip or a zlib header automatically.
constexpr int kAutoHeader = 15 + 32; // gzip or zlib framing, detected
// Negative windowBits means raw deflate with no header or trailer, which is needed when resuming
// in the middle of a stream.
constexpr int kRawDeflate = -15;
} // namespace

struct GzipReader::Z {
    z_stream s;
    // True only between a successful inflateInit2 and inflateEnd, so that inflateEnd runs once per
    // init.
    bool live = false;
};

// maxPoints is clamped to 2, so thinning a list that has grown to 3 still keeps points 0 and 2.
GzipReader::GzipReader(QIODevice* device, int maxPoints)
    : m_device(device), m_z(new Z), m_ring(new unsigned char[kRing]), m_maxPoints(std::max(2, maxPoints))
{
    m_in.resize(kInputChunk);
    begin();
}

GzipReader::~GzipReader() { endZlib(); }

void GzipReader::endZlib()
{
    if (m_z->live) inflateEnd(&m_z->s);
    m_z->live = false;
}

// Later faults still stop inflation but keep the first message and its output offset, which read()
// uses as the readable limit.
void GzipReader::setFault(const QString& what)
{
    m_stopped = true;
    if (m_fault.isEmpty()) {
        m_fault = what;
        m_faultOut = m_outPos;
    }
}

// Restarts from compressed byte 0 with header detection; m_points, m_span, m_endSize and any fault
// are kept.
bool GzipReader::begin()
{
    endZlib();
    // Zeroing leaves zalloc, zfree and opaque null so that zlib uses its default allocator, and
    // leaves avail_in at 0 so that the first inflateSome refills.
    std::memset(&m_z->s, 0, sizeof m_z->s);
    if (inflateInit2(&m_z->s, kAutoHeader) != Z_OK) {
        setFault(QStringLiteral("cannot start the decompressor"));
        return false;
    }
    m_z->live = true;
    m_raw = false;
    m_inMember = true;
    m_trailerLeft = 0;
    m_stopped = false;
    m_outPos = 0;
    m_ringPos = 0;
    m_ringFill = 0;
    m_inPos = 0;
    if (!m_device->seek(0)) {
        setFault(QStringLiteral("cannot read the file: %1").arg(m_device->errorString()));
        return false;
    }
    return true;
}

bool GzipReader::restore(const Point& p)
{
    endZlib();
    std::memset(&m_z->s, 0, sizeof m_z->s);
    if (inflateInit2(&m_z->s, kRawDeflate) != Z_OK) {
        setFault(QStringLiteral("cannot start the decompressor"));
        return false;
    }
    m_z->live = true;
    m_raw = true;
    m_inMember = true;
    m_trailerLeft = 0;
    m_stopped = false;
    // data_type's low bits count the unused bits of the last byte taken, so p.in lies past that
    // byte. For p.in 1000 with 3 bits, the read restarts at 999 and primes the top 3 bits of that
    // byte (byte >> 5).
    m_inPos = p.in - (p.bits ? 1 : 0);
    if (!m_device->seek(m_inPos)) {
        setFault(QStringLiteral("cannot read the file: %1").arg(m_device->errorString()));
        return false;
    }
    z_stream& s = m_z->s;
    if (p.bits) {
        if (!refill()) return false;
        const int byte = static_cast<unsigned char>(*s.next_in);
        ++s.next_in;
        --s.avail_in;
        inflatePrime(&s, p.bits, byte >> (8 - p.bits));
    }
    // Back-references after the point reach into this window; copying it into the ring as well
    // keeps copyFromRing and later points consistent with m_outPos.
    inflateSetDictionary(&s, reinterpret_cast<const Bytef*>(p.window.constData()), uInt(p.window.size()));
    std::memcpy(m_ring.get(), p.window.constData(), size_t(p.window.size()));
    m_ringPos = p.window.size();
    m_ringFill = p.window.size();
    m_outPos = p.out;
    return true;
}

bool GzipReader::refill()
{
    // m_inPos counts bytes read from the device, so the next unconsumed compressed byte is at
    // m_inPos - avail_in.
    const qint64 n = m_device->read(m_in.data(), m_in.size());
    // End of file and read errors both return false; callers treat that as running out of input.
    if (n <= 0) return false;
    m_z->s.next_in = reinterpret_cast<Bytef*>(m_in.data());
    m_z->s.avail_in = uInt(n);
    m_inPos += n;
    return true;
}

void GzipReader::addPointHere()
{
    Point p;
    p.in = m_inPos - m_z->s.avail_in;
    p.out = m_outPos;
    p.bits = m_z->s.data_type & 7;
    // The ring holds the latest output; the window may wrap round its end.
    const int have = int(std::min<qint64>(m_outPos, kWindow));
    p.window.resize(have);
    if (m_ringPos >= have) {
        std::memcpy(p.window.data(), m_ring.get() + m_ringPos - have, size_t(have));
    } else {
        const int tail = have - m_ringPos;
        std::memcpy(p.window.data(), m_ring.get() + kRing - tail, size_t(tail));
        std::memcpy(p.window.data() + tail, m_ring.get(), size_t(m_ringPos));
    }
    m_points.push_back(std::move(p));
    // Points were at least m_span apart, so after dropping every other one they are at least twice
    // that apart. With maxPoints 4, a fifth point leaves indices 0, 2 and 4.
    if (int(m_points.size()) > m_maxPoints) {
        // Every other point goes; reads then inflate up to twice as far.
        size_t kept = 0;
        for (size_t i = 0; i < m_points.size(); i += 2) m_points[kept++] = std::move(m_points[i]);
        m_points.resize(kept);
        m_span *= 2;
    }
}

// Inflates into the ring up to its end; returns the bytes produced, which
// sit just before m_ringPos. 0 at the end of the stream or at damage.
int GzipReader::inflateSome()
{
    z_stream& s = m_z->s;
    // The ring is full, so writing starts over at its front, overwriting the oldest output.
    if (m_ringPos == kRing) m_ringPos = 0;
    while (!m_stopped) {
        if (s.avail_in == 0 && !refill()) {
            // Input that runs out inside a member or its trailer means truncation; a clean end
            // fixes the total size in m_endSize.
            if (m_inMember || m_trailerLeft > 0) {
                setFault(QStringLiteral("the gzip stream ends early (compressed byte %1)").arg(m_inPos));
            } else {
                m_stopped = true;
                if (m_fault.isEmpty()) m_endSize = m_outPos;
            }
            return 0;
        }
        // Raw inflation does not read the trailer, so its 8 bytes are skipped by hand, then header
        // detection is turned back on for the next member.
        if (m_trailerLeft > 0) {
            const int skip = int(std::min<uInt>(uInt(m_trailerLeft), s.avail_in));
            s.next_in += skip;
            s.avail_in -= uInt(skip);
            m_trailerLeft -= skip;
            if (m_trailerLeft == 0) {
                inflateReset2(&s, kAutoHeader);
                m_raw = false;
            }
            continue;
        }
        if (!m_inMember) {
            // More bytes after a complete member: the next member starts,
            // unless it is the zero padding tape and some copy tools leave.
            if (*s.next_in == 0) {
                endAtPadding();
                return 0;
            }
            // In header mode zlib has already checked the trailer; inflateReset keeps the window
            // bits so that the next header is parsed.
            inflateReset(&s);
            m_inMember = true;
        }
        s.next_out = m_ring.get() + m_ringPos;
        s.avail_out = uInt(kRing - m_ringPos);
        // The caller compares this with avail_in after the call to tell whether inflate consumed
        // anything.
        const uInt inBefore = s.avail_in;
        // Stopping at block boundaries costs; only where a point is due.
        const bool wantPoint = m_points.empty() || m_outPos >= m_points.back().out + m_span;
        // Z_BLOCK makes inflate return at each block end, where data_type marks a usable restart.
        const int ret = inflate(&s, wantPoint ? Z_BLOCK : Z_NO_FLUSH);
        const int produced = (kRing - m_ringPos) - int(s.avail_out);
        m_ringPos += produced;
        m_outPos += produced;
        m_ringFill = std::min(kRing, m_ringFill + produced);
        // Output produced before the error is still returned; m_faultOut includes it, so those
        // bytes stay readable.
        if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) {
            setFault(QStringLiteral("damaged gzip data near compressed byte %1 (%2)")
                         .arg(m_inPos - s.avail_in)
                         .arg(QString::fromLatin1(s.msg ? s.msg : "unreadable")));
            return produced;
        }
        // With ring space free, no input taken and no output made, inflate cannot move on, so this
        // is treated as damage.
        if (ret == Z_BUF_ERROR && produced == 0 && s.avail_in == inBefore) {
            setFault(QStringLiteral("damaged gzip data near compressed byte %1").arg(m_inPos - s.avail_in));
            return 0;
        }
        // At a block boundary the stream can be restarted later.
        const bool boundary = (s.data_type & 128) && !(s.data_type & 64);
        if (wantPoint && boundary && ret != Z_STREAM_END &&
            (m_points.empty() || m_outPos >= m_points.back().out + m_span))
            addPointHere();
        if (ret == Z_STREAM_END) {
            m_inMember = false;
            // After a restore this member is inflating raw, so its trailer is still in the input.
            if (m_raw) m_trailerLeft = kGzipTrailer; // checked on the first pass
        }
        // Steps that produce nothing, such as header-only or trailer-skip passes, loop again, so 0
        // means only end or fault.
        if (produced > 0) return produced;
    }
    return 0;
}

// Zero bytes after the last member end the data as gzip(1) takes them, when
// nothing else follows up to the end of the file; other bytes are damage.
void GzipReader::endAtPadding()
{
    z_stream& s = m_z->s;
    do {
        Bytef* end = s.next_in + s.avail_in;
        Bytef* other = std::find_if(s.next_in, end, [](Bytef b) { return b != 0; });
        // The fault offset is that of the first nonzero byte. With m_inPos 5000 and that byte 12
        // bytes before the buffer end, it is 4988.
        if (other != end) {
            setFault(QStringLiteral("bytes other than zero padding follow the gzip data (compressed byte %1)")
                         .arg(m_inPos - (end - other)));
            return;
        }
        s.next_in = end;
        s.avail_in = 0;
    } while (refill());
    m_stopped = true;
    if (m_fault.isEmpty()) m_endSize = m_outPos;
}

// Copies [from, to) out of the ring, which holds the output just before m_outPos.
void GzipReader::copyFromRing(qint64 from, qint64 to, char* out) const
{
    // For m_ringPos 10, m_outPos 1000 and from 980, at is -10, which wraps to kRing - 10. The
    // caller keeps [from, to) within the last m_ringFill bytes.
    int at = m_ringPos - int(m_outPos - from);
    if (at < 0) at += kRing;
    for (qint64 left = to - from; left > 0;) {
        const int piece = int(std::min<qint64>(left, kRing - at));
        std::memcpy(out, m_ring.get() + at, size_t(piece));
        out += piece;
        left -= piece;
        at = (at + piece) % kRing;
    }
}

qint64 GzipReader::read(qint64 offset, char* out, qint64 n)
{
    if (offset < 0 || n <= 0) return 0;
    if (m_endSize >= 0 && offset >= m_endSize) return 0;
    if (!m_fault.isEmpty() && offset >= m_faultOut) return 0;

    qint64 copied = 0;
    // Only the bytes already in the ring are copied here; the loop below inflates on for any
    // remainder.
    if (offset < m_outPos && offset >= m_outPos - m_ringFill) {
        // Just inflated: still in the ring.
        const qint64 to = std::min(m_outPos, offset + n);
        copyFromRing(offset, to, out);
        copied = to - offset;
    } else if (offset < m_outPos || offset - m_outPos > 2 * m_span) {
        const bool behind = offset < m_outPos;
        // upper_bound finds the first point with out above offset, so the point before it is the
        // last one at or before offset.
        const auto after = std::upper_bound(m_points.begin(), m_points.end(), offset,
                                            [](qint64 o, const Point& p) { return o < p.out; });
        if (after != m_points.begin()) {
            const Point& p = *(after - 1);
            // When reading ahead, a point at or behind the current output would only repeat work
            // already done, so forward inflation goes on instead.
            if (behind || p.out > m_outPos) {
                if (!restore(p)) return 0;
            }
        } else if (behind && !begin()) {
            return 0;
        }
    }

    while (copied < n) {
        const int produced = inflateSome();
        // The end of the data or a fault ends the loop, so the count returned can be short of n.
        if (produced == 0) break;
        const qint64 chunkStart = m_outPos - produced;
        const unsigned char* chunk = m_ring.get() + m_ringPos - produced;
        // Chunks that end before offset give to <= from and are skipped. Because chunks are
        // contiguous, copied can be set from to.
        const qint64 from = std::max(chunkStart, offset + copied);
        const qint64 to = std::min(m_outPos, offset + n);
        if (to > from) {
            std::memcpy(out + (from - offset), chunk + (from - chunkStart), size_t(to - from));
            copied = to - offset;
        }
    }
    return copied;
}
