/*
 * Tells UTF-8 from GBK and decodes text so that broken bytes survive a round trip. The two scores
 * give the bytes in well-formed sequences, or minus the error count when any sequence is
 * malformed. Detection prefers UTF-8, and for files it works block by block.
 * decodeKeepingStrayBytes turns each byte that starts no valid UTF-8 sequence into a private-use
 * mark, which encodeKeepingStrayBytes writes back as the same byte. withoutStrayMarks replaces the
 * marks for display.
 */
#include "base/TextEncoding.h"

#include <QFile>
#include <QTextCodec>
#include <QVector>

namespace {
int utf8Sequence(const unsigned char* p, int n, int i, uint* cp);
}

int utf8Score(const QByteArray& bytes)
{
    const int n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    int sum = 0;
    int errors = 0;
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (!(c & 0x80)) {
            ++i;
            continue;
        }
        int len = 0;
        // Counts the leading one bits: 0xC3 gives 2, 0xE4 gives 3, and a continuation byte
        // 0x80..0xBF gives 1.
        for (unsigned char m = 0x80; m && (c & m); m >>= 1) ++len;
        if (len == 1) {
            ++i;
            continue;
        }                       // a stray continuation byte is skipped
        if (i + len > n) break; // a sequence cut by the end stops the scan
        // Overlong forms (C0 AD is GBK's "拉"), surrogates and values past
        // U+10FFFF have the shape of UTF-8 but are none.
        uint cp = 0;
        // Example: C3 A9 adds 2 to the sum, while D6 D0 fails because D0 is no continuation byte
        // and counts one error.
        if (utf8Sequence(p, n, i, &cp) == len) sum += len;
        else ++errors;
        i += len;
    }
    // ASCII-only input scores 0, which detectTextEncoding reports as Unknown.
    return errors ? -errors : sum;
}

int gbkScore(const QByteArray& bytes)
{
    const int n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    int count = 0;
    int errors = 0;
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (!(c & 0x80)) {
            ++i;
            continue;
        }
        // A GBK pair is a lead byte 0x81..0xFE and a trail byte 0x40..0xFE other than 0x7F; a lead
        // byte at the very end counts as an error.
        if (c >= 0x81 && c <= 0xFE && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] <= 0xFE && p[i + 1] != 0x7F) {
            count += 2;
            i += 2;
            continue;
        }
        ++errors;
        ++i;
    }
    return errors ? -errors : count;
}

TextEncoding detectTextEncoding(const QByteArray& bytes)
{
    const int u = utf8Score(bytes);
    if (u > 0) return TextEncoding::Utf8;
    const int g = gbkScore(bytes);
    // This is reached only with u <= 0, so any positive GBK score wins: D6 D0 gives u = -1 and g =
    // 2, hence Gbk.
    if (g > 0 && g > u) return TextEncoding::Gbk;
    return TextEncoding::Unknown;
}

TextEncoding detectFileEncoding(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return TextEncoding::Unknown;
    bool anyUtf8 = false;
    bool anyGbk = false;
    while (!f.atEnd()) {
        const QByteArray block = f.read(40960);
        if (block.isEmpty()) break;
        const int u = utf8Score(block);
        // One UTF-8 block decides for UTF-8, whatever the other blocks say.
        if (u > 0) {
            anyUtf8 = true;
            continue;
        }
        const int g = gbkScore(block);
        if (g > 0 && g > u) anyGbk = true;
    }
    if (!anyUtf8 && anyGbk) return TextEncoding::Gbk;
    return anyUtf8 ? TextEncoding::Utf8 : TextEncoding::Unknown;
}

QString decodeGbk(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    // Without a GBK codec the bytes are read as UTF-8.
    if (!codec) return QString::fromUtf8(bytes);
    return codec->toUnicode(bytes);
}

QString decodeText(const QByteArray& bytes)
{
    if (detectTextEncoding(bytes) == TextEncoding::Gbk) return decodeGbk(bytes);
    return QString::fromUtf8(bytes);
}

namespace {

// Stray bytes 0x80..0xFF live in the text as U+10FD80..U+10FDFF (private use).
constexpr uint kStrayMarkBase = 0x10FD00;

bool isStrayMark(uint cp) { return cp >= kStrayMarkBase + 0x80 && cp <= kStrayMarkBase + 0xFF; }

// Length and value of one well-formed UTF-8 sequence at p[i], 0 when none.
int utf8Sequence(const unsigned char* p, int n, int i, uint* cp)
{
    const unsigned char c = p[i];
    int len = 0;
    uint value = 0;
    uint min = 0;
    // Only lead bytes C2..F4 are accepted: C0 and C1 could only start overlong forms, and F5 and
    // above exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        value = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        value = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        value = c & 0x07;
        min = 0x10000;
    } else return 0;
    if (i + len > n) return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i + k] & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, below the three-byte minimum 0x800, and ED A0 80 gives the
    // surrogate 0xD800; both are rejected.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *cp = value;
    return len;
}

} // namespace

namespace {

// UTF-8 with every byte that starts no well-formed sequence as its mark.
QString utf8WithMarks(const QByteArray& bytes, QList<int>* strayBytes, int* valid)
{
    const int n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    QVector<uint> cps;
    cps.reserve(n);
    for (int i = 0; i < n;) {
        if (p[i] < 0x80) {
            cps.append(p[i++]);
            continue;
        }
        uint cp = 0;
        const int len = utf8Sequence(p, n, i, &cp);
        if (len > 0) {
            cps.append(cp);
            // Only multi-byte sequences count as valid, so ASCII plays no part in the GBK
            // decision.
            ++*valid;
            i += len;
        } else {
            // Example: a lone 0xB0 becomes U+10FDB0, and its offset is recorded.
            cps.append(kStrayMarkBase + p[i]);
            strayBytes->append(i);
            ++i;
        }
    }
    return QString::fromUcs4(cps.constData(), cps.size());
}

} // namespace

QString decodeUtf8KeepingStrayBytes(const QByteArray& bytes)
{
    QList<int> stray;
    int valid = 0;
    return utf8WithMarks(bytes, &stray, &valid);
}

DecodedText decodeKeepingStrayBytes(const QByteArray& bytes)
{
    DecodedText result;
    int valid = 0;
    const QString text = utf8WithMarks(bytes, &result.strayBytes, &valid);
    // A GBK file breaks UTF-8 at nearly every Chinese character; a UTF-8 file
    // with a stray byte still has far more good sequences than bad ones.
    const int stray = result.strayBytes.size();
    // Example: 3 good sequences and 5 stray bytes, with detection saying GBK, switch the whole
    // text to GBK and drop the offsets.
    if (stray > 0 && valid <= stray && detectTextEncoding(bytes) == TextEncoding::Gbk) {
        result.text = decodeGbk(bytes);
        result.encoding = TextEncoding::Gbk;
        result.strayBytes.clear();
        return result;
    }
    result.text = text;
    result.encoding = TextEncoding::Utf8;
    return result;
}

QByteArray encodeKeepingStrayBytes(const QString& text, TextEncoding* encoding)
{
    // `encoding` is both input and output. GBK is used only when every character converts;
    // otherwise the text is written as UTF-8 and *encoding is changed to say so.
    if (*encoding == TextEncoding::Gbk) {
        QTextCodec* codec = QTextCodec::codecForName("GBK");
        if (codec) {
            QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
            QByteArray out = codec->fromUnicode(text.constData(), text.size(), &state);
            if (state.invalidChars == 0) return out;
        }
    }
    *encoding = TextEncoding::Utf8;
    const QVector<uint> cps = text.toUcs4();
    QByteArray out;
    out.reserve(cps.size());
    for (uint cp : cps) {
        if (isStrayMark(cp)) {
            // A mark turns back into its original byte, so a stray 0xB0 read by
            // decodeKeepingStrayBytes is written out unchanged.
            out.append(static_cast<char>(cp - kStrayMarkBase));
        } else if (cp < 0x80) {
            out.append(static_cast<char>(cp));
        } else {
            const uint one = cp;
            out.append(QString::fromUcs4(&one, 1).toUtf8());
        }
    }
    return out;
}

QString withoutStrayMarks(const QString& text)
{
    // Marks are outside the basic plane: only texts with surrogates can hold one.
    bool any = false;
    for (QChar c : text) {
        // Any character outside the basic plane needs a high surrogate, so text without one cannot
        // hold a mark and is returned as it is.
        if (c.isHighSurrogate()) {
            any = true;
            break;
        }
    }
    if (!any) return text;
    QVector<uint> cps = text.toUcs4();
    for (uint& cp : cps)
        if (isStrayMark(cp)) cp = 0xFFFD;
    return QString::fromUcs4(cps.constData(), cps.size());
}
