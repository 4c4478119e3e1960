#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// UTF-8 / GBK sniffing used by every reader of JSON and script files.
enum class TextEncoding { Unknown, Utf8, Gbk };

int utf8Score(const QByteArray& bytes);
int gbkScore(const QByteArray& bytes);
// Utf8 when the UTF-8 score is positive; Gbk when the GBK score is positive and
// above the UTF-8 score; Unknown otherwise (callers treat it as UTF-8).
TextEncoding detectTextEncoding(const QByteArray& bytes);
// Block-wise (40960 bytes): GBK exactly when no block was UTF-8 and one was GBK.
TextEncoding detectFileEncoding(const QString& path);
// Decodes bytes as GBK when detectTextEncoding says so, else as UTF-8.
QString decodeText(const QByteArray& bytes);
QString decodeGbk(const QByteArray& bytes);

// A settings file read so that a save can give back exactly the bytes the
// operator did not change.
struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8; // Utf8 or Gbk: how to write it back
    QList<int> strayBytes;                      // offsets of bytes that are not UTF-8
};
// UTF-8 whenever the bytes are UTF-8 apart from a few stray bytes (each is kept
// in the text as a private mark that encodeKeepingStrayBytes turns back into
// the byte); GBK only when the bytes look like GBK and not like damaged UTF-8.
DecodedText decodeKeepingStrayBytes(const QByteArray& bytes);
// The UTF-8 half of it alone: stray bytes become marks, whatever their number.
QString decodeUtf8KeepingStrayBytes(const QByteArray& bytes);
// The reverse: marks become their bytes again. GBK text that GBK cannot hold
// (for example a newly typed emoji) is written as UTF-8; *encoding tells
// which one was used.
QByteArray encodeKeepingStrayBytes(const QString& text, TextEncoding* encoding);
// The text with every stray-byte mark shown as U+FFFD.
QString withoutStrayMarks(const QString& text);
