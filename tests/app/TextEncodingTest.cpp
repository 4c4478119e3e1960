#include "base/AtomicFile.h"
#include "base/TextEncoding.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
const QByteArray kGbkField("\xB3\xA1\xB5\xD8");          // "场地" in GBK
const QByteArray kUtf8Field("\xE5\x9C\xBA\xE5\x9C\xB0"); // "场地" in UTF-8
} // namespace

TEST(TextEncoding, ClassifiesBytes)
{
    struct Case {
        QByteArray bytes;
        TextEncoding expected;
    };
    const Case cases[] = {
        {"plain ascii", TextEncoding::Unknown},
        {kUtf8Field, TextEncoding::Utf8},
        {kGbkField, TextEncoding::Gbk},
        {QByteArray("\xFF\xFF"), TextEncoding::Unknown},             // neither scores
        {QByteArray("a\xE5\x9C"), TextEncoding::Gbk},                // cut UTF-8 sequence, but a GBK pair
        {QByteArray("a\xE5"), TextEncoding::Unknown},                // lone lead byte: neither
        {QByteArray("\xC1\xBD\xC1\xA2"), TextEncoding::Gbk},         // "两立": overlong forms are no UTF-8
        {QByteArray("\xF8\x88\x80\x80\x80"), TextEncoding::Unknown}, // five-byte forms neither
    };
    for (const auto& c : cases) EXPECT_EQ(detectTextEncoding(c.bytes), c.expected) << c.bytes.toHex().constData();
}

TEST(TextEncoding, DecodesGbkAndUtf8ToTheSameText)
{
    EXPECT_EQ(decodeText(kGbkField), QString::fromUtf8(kUtf8Field));
    EXPECT_EQ(decodeText(kUtf8Field), QString::fromUtf8(kUtf8Field));
}

TEST(TextEncoding, FileWithOneUtf8BlockIsNotGbk)
{
    ScopedWorkDir dir;
    dir.write("gbk.txt", "--desc:" + kGbkField + "\n");
    dir.write("mixed.txt", QByteArray(40960 - 4, 'a') + kGbkField + kUtf8Field);
    EXPECT_EQ(detectFileEncoding(dir.filePath("gbk.txt")), TextEncoding::Gbk);
    // the first block scores GBK, the second UTF-8: one UTF-8 block wins
    EXPECT_NE(detectFileEncoding(dir.filePath("mixed.txt")), TextEncoding::Gbk);
}

TEST(AtomicFile, ReplacesWholeFileAndKeepsOldOneOnFailure)
{
    ScopedWorkDir dir;
    dir.write("conf.json", "old");
    ASSERT_TRUE(writeFileAtomically(dir.filePath("conf.json"), "new contents"));
    EXPECT_EQ(dir.read("conf.json"), QByteArray("new contents"));
    // a target in a missing folder cannot be written; nothing else is touched
    QString err;
    EXPECT_FALSE(writeFileAtomically(dir.filePath("missing/conf.json"), "x", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(dir.read("conf.json"), QByteArray("new contents"));
}
