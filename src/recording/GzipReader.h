#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class QIODevice;

// Random access into a gzip stream. The first pass inflates front to back
// and remembers a restart point every span of output (compressed position,
// bit offset and the 32 KiB of output before it), so a later read anywhere
// costs at most one span of inflating instead of starting over. The points
// are at most maxPoints: a stream that would need more keeps every other one
// and doubles the span, so a small file that inflates without end cannot
// fill the memory with windows.
// Several gzip members one after the other are one stream, as gzip reads
// them; zero padding after the last member ends the stream as gzip takes it
// (other trailing bytes are damage). A damaged or cut stream ends the data
// where it breaks: reads return what lies before it and fault() says what
// happened and where.
class GzipReader
{
public:
    static constexpr qint64 kSpan = 1 << 20;
    static constexpr int kWindow = 32768;    // deflate's history
    static constexpr int kRing = 256 * 1024; // output buffer, holds at least the history
    static constexpr int kMaxPoints = 1024;  // 32 MiB of windows

    // device: open for reading and seekable; not owned, must outlive this.
    explicit GzipReader(QIODevice* device, int maxPoints = kMaxPoints);
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Copies up to n bytes of the uncompressed stream from offset into out;
    // fewer at the end of the stream or where it is damaged.
    qint64 read(qint64 offset, char* out, qint64 n);

    // Empty while the stream is sound (as far as it was read).
    QString fault() const { return m_fault; }
    // Uncompressed bytes before the damage (valid when fault() is set).
    qint64 faultOffset() const { return m_faultOut; }
    // Uncompressed size, once the end was reached cleanly; -1 before.
    qint64 size() const { return m_endSize; }
    int restartPoints() const { return int(m_points.size()); }
    qint64 span() const { return m_span; }

private:
    struct Point {
        qint64 in = 0;  // compressed offset of the first whole byte
        qint64 out = 0; // uncompressed offset
        int bits = 0;   // bits of the byte before in that still belong to the point
        QByteArray window;
    };
    bool begin();
    bool restore(const Point& point);
    bool refill();
    int inflateSome();
    void endAtPadding();
    void addPointHere();
    void copyFromRing(qint64 from, qint64 to, char* out) const;
    void setFault(const QString& what);
    void endZlib();

    QIODevice* m_device;
    struct Z;
    std::unique_ptr<Z> m_z;
    QByteArray m_in;
    qint64 m_inPos = 0; // compressed offset just after the bytes in m_in
    std::unique_ptr<unsigned char[]> m_ring;
    int m_ringPos = 0;
    int m_ringFill = 0; // valid bytes in the ring, ending at m_ringPos
    qint64 m_outPos = 0;
    bool m_raw = false;     // restarted from a point: raw deflate, no gzip framing
    bool m_inMember = true; // inside a gzip member (its end not yet seen)
    int m_trailerLeft = 0;  // raw mode: trailer bytes still to skip after a member
    bool m_stopped = false; // at the end or at the damage
    std::vector<Point> m_points;
    int m_maxPoints;
    qint64 m_span = kSpan;
    QString m_fault;
    qint64 m_faultOut = -1;
    qint64 m_endSize = -1;
};
