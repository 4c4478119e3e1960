#pragma once

#include <QByteArray>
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
