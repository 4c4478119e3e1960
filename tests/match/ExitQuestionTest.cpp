// What leaving the console during a game means, without the dialog: the
// answers offered, the dialog's result codes, and what each answer does.
#include "match/ExitQuestion.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ExitQuestion, EachAnswerDoesWhatItSays)
{
    struct Case {
        ExitQuestion::Answer answer;
        bool quits;
        bool endsMatch;
    } cases[] = {
        {ExitQuestion::EndMatch, true, true},
        {ExitQuestion::KeepMatch, true, false},
        {ExitQuestion::Cancel, false, false},
    };
    QSet<QString> labels;
    for (const Case& c : cases) {
        EXPECT_EQ(ExitQuestion::quits(c.answer), c.quits) << c.answer;
        EXPECT_EQ(ExitQuestion::endsMatch(c.answer), c.endsMatch) << c.answer;
        EXPECT_FALSE(ExitQuestion::label(c.answer).isEmpty()) << c.answer;
        labels.insert(ExitQuestion::label(c.answer));
    }
    EXPECT_EQ(labels.size(), 3) << "three different buttons";
    EXPECT_EQ(ExitQuestion::answers(),
              (QList<ExitQuestion::Answer>{ExitQuestion::EndMatch, ExitQuestion::KeepMatch, ExitQuestion::Cancel}));
    EXPECT_TRUE(ExitQuestion::text().contains("resume")) << qPrintable(ExitQuestion::text());
}

// A dialog closed without a button (Esc: result 0) or any code that is no
// answer must never end a match.
TEST(ExitQuestion, OnlyItsButtonsEndOrKeepTheMatch)
{
    struct Case {
        int result;
        ExitQuestion::Answer answer;
    } cases[] = {
        {0, ExitQuestion::Cancel}, {1, ExitQuestion::EndMatch}, {2, ExitQuestion::KeepMatch}, {3, ExitQuestion::Cancel},
        {4, ExitQuestion::Cancel}, {-1, ExitQuestion::Cancel},  {99, ExitQuestion::Cancel},
    };
    for (const Case& c : cases) EXPECT_EQ(ExitQuestion::fromResult(c.result), c.answer) << c.result;
    for (ExitQuestion::Answer a : ExitQuestion::answers())
        EXPECT_EQ(ExitQuestion::fromResult(ExitQuestion::resultOf(a)), a) << a;
}

} // namespace
