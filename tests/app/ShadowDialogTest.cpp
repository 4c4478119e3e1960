/*
 * Checks ShadowDialog, a frameless, translucent message box built from a text, no parent and an
 * int kind. The kind decides which buttons are shown and how OK is labelled, and exec() returns 1
 * only when OK is pressed. The last test grabs the dialog as an image to check that its styled
 * panel leaves no transparent pixel at the window's edges.
 */
#include "widgets/ShadowDialog.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ShadowDialog, ButtonsPerKind)
{
    struct Case {
        int kind;
        bool noVisible;
        const char* okText;
    };
    // Kind 0 shows only OK, and kind 1 shows Yes and No. Kind 2 and any other value, such as -1,
    // show OK and No. The No button keeps its text even while it is hidden.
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
    struct Case {
        int kind;
        Press press;
        int result;
    };
    const Case cases[] = {
        {0, Ok, 1}, {1, Ok, 1}, {1, No, 0}, {1, CloseWindow, 0}, {0, CloseWindow, 0}, {7, No, 0},
    };
    for (const Case& c : cases) {
        ShadowDialog dlg("ERR1001", nullptr, c.kind);
        // A zero-delay timer fires only once exec() has entered its modal loop, so the click lands
        // inside that loop. The lambda captures dlg and c by reference, and both outlive the loop.
        QTimer::singleShot(0, &dlg, [&] {
            if (c.press == Ok) dlg.okButton()->click();
            else if (c.press == No) dlg.noButton()->click();
            else dlg.close();
        });
        // Closing the window gives 0 even for kind 0, which has no No button. Kind 7 behaves like
        // the other unknown kinds.
        EXPECT_EQ(dlg.exec(), c.result) << "kind " << c.kind << " press " << c.press;
        EXPECT_FALSE(dlg.isVisible());
    }
}

// Without a compositing manager every transparent pixel of the window shows
// black, so the message panel must reach the window's edges.
TEST(ShadowDialog, PanelReachesTheWindowEdges)
{
    const QString oldSheet = qApp->styleSheet();
    // The panel gets its opaque background only from this sheet, so an alpha of 255 at a pixel
    // shows that the panel covers it.
    qApp->setStyleSheet("#shadowPanel { background-color: #1b252f; border: 1px solid #1778c3; border-radius: 8px; }");
    for (int kind : {0, 1}) {
        ShadowDialog dlg("Do you want to exit program?", nullptr, kind);
        dlg.show();
        const QImage img = dlg.grab().toImage();
        const int w = img.width();
        const int h = img.height();
        // These are the middle of each of the four edges plus the centre.
        const QPoint edges[] = {{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}, {w / 2, h / 2}};
        for (const QPoint& p : edges)
            EXPECT_EQ(qAlpha(img.pixel(p)), 255) << "kind " << kind << " at " << p.x() << "," << p.y();
    }
    // EXPECT does not abort the test, so this restore runs and later tests see the old sheet.
    qApp->setStyleSheet(oldSheet);
}
