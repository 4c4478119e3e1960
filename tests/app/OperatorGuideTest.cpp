#include "app/OperatorGuide.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(OperatorGuide, TheBuiltInGuideIsTheOneInTheSources)
{
    QFile source(QStringLiteral(PW_SOURCE_DIR "/docs/operator-guide.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString guide = OperatorGuide::builtIn();
    EXPECT_EQ(guide, QString::fromUtf8(source.readAll())) << "the whole guide, headings and all, unfiltered";
    EXPECT_TRUE(guide.contains("The working folder"));
}
