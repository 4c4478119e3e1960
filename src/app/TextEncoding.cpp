/*
 * Guesses whether bytes are UTF-8 or GBK by scoring both. A score is the number of bytes in valid
 * multi-byte sequences, or the negated number of invalid ones when there are any. UTF-8 wins
 * whenever its score is positive, and GBK is considered only after that. decodeText applies the
 * guess and falls back to UTF-8.
 */
#include "app/TextEncoding.h"

#include <QFile>
#include <QTextCodec>

int utf8Score(const QByteArray& bytes)
{
    const int n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    int sum = 0;
    int errors = 0;
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (!(c & 0x80)) { ++i; continue; }
        int len = 0;
        // This counts the leading one bits: 0xC3 gives 2, 0xE4 gives 3, and a continuation byte
        // 0x80–0xBF gives 1.
        for (unsigned char m = 0x80; m && (c & m); m >>= 1) ++len;
        if (len == 1) { ++i; continue; } // a stray continuation byte is skipped
        if (i + len > n) break;          // a sequence cut by the end stops the scan
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) { ok = false; break; }
        }
        if (ok) sum += len; else ++errors;
        i += len;
    }
    // Bytes C3 A9 score 2, C3 41 has one error and scores -1, and pure ASCII scores 0.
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
        if (!(c & 0x80)) { ++i; continue; }
        // A lead byte 0x81–0xFE followed by a trail byte 0x40–0xFE other than 0x7F counts as one
        // two-byte character.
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
    // Here u is 0 or negative, so any positive g passes.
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
        // Each 40960-byte block is scored alone. One block scoring as UTF-8 makes the file UTF-8,
        // and GBK is returned only when no block did.
        const QByteArray block = f.read(40960);
        if (block.isEmpty()) break;
        const int u = utf8Score(block);
        if (u > 0) { anyUtf8 = true; continue; }
        const int g = gbkScore(block);
        if (g > 0 && g > u) anyGbk = true;
    }
    if (!anyUtf8 && anyGbk) return TextEncoding::Gbk;
    return anyUtf8 ? TextEncoding::Utf8 : TextEncoding::Unknown;
}

QString decodeGbk(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    // Without a GBK codec, the bytes are read as UTF-8 instead.
    if (!codec) return QString::fromUtf8(bytes);
    return codec->toUnicode(bytes);
}

QString decodeText(const QByteArray& bytes)
{
    if (detectTextEncoding(bytes) == TextEncoding::Gbk) return decodeGbk(bytes);
    return QString::fromUtf8(bytes);
}
