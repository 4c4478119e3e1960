/*
 * Packs the images into one Windows icon file in memory. Each image becomes a blob: a 40-byte
 * bitmap header, its pixels as 32-bit values from the bottom row up, and an all-zero mask. The
 * output starts with a 6-byte header and a 16-byte directory entry per image giving its blob's
 * size and offset, then the blobs in the same order.
 */
#include "IcoFile.h"

#include <QtEndian>

QByteArray icoFile(const QList<QImage>& images)
{
    QByteArray out;
    auto u16 = [&](QByteArray& b, quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    auto u32 = [&](QByteArray& b, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    QList<QByteArray> blobs;
    for (const QImage& src : images) {
        const QImage img = src.convertToFormat(QImage::Format_ARGB32);
        QByteArray b;
        u32(b, 40);
        u32(b, quint32(img.width()));
        // Doubled because an icon bitmap's height covers the pixel rows plus the mask rows.
        u32(b, quint32(img.height() * 2));
        u16(b, 1);
        u16(b, 32);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        for (int y = img.height() - 1; y >= 0; --y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) u32(b, line[x]);
        }
        // One mask bit per pixel, rows padded to 32 bits: width 48 gives 8 bytes a row.
        const int maskStride = ((img.width() + 31) / 32) * 4;
        b.append(QByteArray(maskStride * img.height(), '\0'));
        blobs << b;
    }
    u16(out, 0);
    u16(out, 1);
    u16(out, quint16(images.size()));
    // The first blob follows header and directory: with 3 images it starts at 6 + 48 = 54.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width(), h = images[i].height();
        out.append(char(w >= 256 ? 0 : w));
        out.append(char(h >= 256 ? 0 : h));
        out.append('\0');
        out.append('\0');
        u16(out, 1);
        u16(out, 32);
        u32(out, quint32(blobs[i].size()));
        u32(out, offset);
        offset += quint32(blobs[i].size());
    }
    for (const QByteArray& b : blobs) out.append(b);
    return out;
}
