#include "app/ShadowDialog.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ShadowDialog, ButtonsPerKind)
{
    struct Case { int kind; bool noVisible; const char* okText; };
    const Case cases[] = {{0, false, "OK"}, {1, true, "Yes"}, {2, true, "OK"}, {-1, true, "OK"}};
    for (const Case& c : cases) {
        ShadowDialog dlg("ERR1001", nullptr, c.kind);
        dlg.show();
        EXPECT_TRUE(dlg.okButton()->isVisible()) << c.kind;
        EXPECT_EQ(dlg.noButton()->isVisible(), c.noVisible) << c.kind;
        EXPECT_EQ(dlg.okButton()->text(), QString(c.okText)) << c.kind;
        EXPECT_EQ(dlg.noButton()->text(), QString("No")) << c.kind;
        EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(dlg.testAttribute(Qt::WA_TranslucentBackground));
    }
}

TEST(ShadowDialog, ShowsTheText)
{
    ShadowDialog dlg("Monitor is running, stop it?", nullptr, 1);
    EXPECT_EQ(dlg.text(), QString("Monitor is running, stop it?"));
    EXPECT_EQ(dlg.windowTitle(), QString("ShadowDialog"));
}

// exec() runs a real modal loop; the button is pressed from inside it.
TEST(ShadowDialog, ExecReturnsOneForOkAndZeroOtherwise)
{
    enum Press { Ok, No, CloseWindow };
    struct Case { int kind; Press press; int result; };
    const Case cases[] = {
        {0, Ok, 1}, {1, Ok, 1}, {1, No, 0}, {1, CloseWindow, 0}, {0, CloseWindow, 0}, {7, No, 0},
    };
    for (const Case& c : cases) {
        ShadowDialog dlg("ERR1001", nullptr, c.kind);
        QTimer::singleShot(0, &dlg, [&] {
            if (c.press == Ok) dlg.okButton()->click();
            else if (c.press == No) dlg.noButton()->click();
            else dlg.close();
        });
        EXPECT_EQ(dlg.exec(), c.result) << "kind " << c.kind << " press " << c.press;
        EXPECT_FALSE(dlg.isVisible());
    }
}
