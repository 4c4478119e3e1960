// The referee page's ball-placement boxes as the operator sees them on the
// console's dark style: every value they can hold shows whole with its unit,
// and their arrows stand out from the box.
#include "match/ui/RefereePage.h"

#include "resources/PwResources.h"
#include "settings/Config.h"
#include "vision/Client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <memory>

namespace {

// The object names of the six placement spin boxes; each test looks every box up by name and fails
// at the first one the page lacks.
const char* const kBoxes[] = {"yellowBallXDoubleSpinBox", "yellowBallYDoubleSpinBox", "blueBallXDoubleSpinBox",
                              "blueBallYDoubleSpinBox",   "trainXPosDoubleSpinBox",   "trainYPosDoubleSpinBox"};

class PlacementBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Config messages are dropped, and the instance is rebuilt and set up before the page
        // exists, so every test starts the page from the same settings.
        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        Config::instance()->matchSetup().envir = 2;
        Config::instance()->setEnvironment(REAL);
        // The resources are registered first so that the style sheet path opens; the sheet is
        // applied to the whole application, which is how the boxes get the console's dark style.
        initPitchwrightResources();
        QFile style(QStringLiteral(":/Pitchwright3/Resources/style.qss"));
        ASSERT_TRUE(style.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));

        RefereePageHooks h;
        // Every hook declines or shows nothing, so the page never blocks on a dialog.
        h.confirm = [](const QString&) { return false; };
        h.critical = [](const QString&, const QString&) {};
        h.warning = [](const QString&, const QString&) {};
        h.message = [](const QString&) {};
        h.closeProgram = [](const QString&) {};
        // The page gets the client's raw pointer, so the client is created before the page and
        // reset after it in TearDown.
        client.reset(new Client);
        page.reset(new RefereePage(nullptr, h, client.get()));
        // The space the main window gives the page.
        page->resize(1095, 600);
        page->show();
        // Processing events lets the layout hand out sizes before anything is measured.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        page.reset();
        client.reset();
        // The sheet is set on the shared application object, so it is cleared here to keep it out
        // of later tests.
        qApp->setStyleSheet(QString());
        Config::resetInstanceForTests();
    }

    // Returns null when no child has that name; callers assert against that.
    QDoubleSpinBox* box(const char* name) const { return page->findChild<QDoubleSpinBox*>(QLatin1String(name)); }

    // Builds the style option by hand, the way the box would for painting, so the style reports
    // where it places the up or down button; both step directions are marked enabled whatever the
    // value.
    static QRect buttonRect(QDoubleSpinBox* b, QStyle::SubControl which)
    {
        QStyleOptionSpinBox opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.subControls =
            QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        opt.buttonSymbols = b->buttonSymbols();
        opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        opt.frame = b->hasFrame();
        return b->style()->subControlRect(QStyle::CC_SpinBox, &opt, which, b);
    }

    std::unique_ptr<Client> client;
    std::unique_ptr<RefereePage> page;
};

} // namespace

TEST_F(PlacementBoxes, EveryValueShowsWholeWithItsUnitBesideTheArrows)
{
    for (const char* name : kBoxes) {
        QDoubleSpinBox* b = box(name);
        ASSERT_NE(b, nullptr) << name;
        const QLineEdit* edit = b->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << name;
        // Both ends of the range, a negative value with a fraction, and zero; each one must end in
        // " cm".
        for (double v : {b->minimum(), -132.1, b->maximum(), 0.0}) {
            b->setValue(v);
            const QString shown = b->text();
            ASSERT_TRUE(shown.endsWith(QLatin1String(" cm"))) << name << " " << shown.toStdString();
            // QLineEdit keeps two pixels of its own on each side.
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown) + 4, edit->contentsRect().width())
                << name << " cuts \"" << shown.toStdString() << "\"";
        }
        const QRect up = buttonRect(b, QStyle::SC_SpinBoxUp);
        // The edit field must end at or before the up button's left edge.
        EXPECT_LE(edit->geometry().right(), up.left()) << name << ": the text runs under the arrows";
        // At the page's size the box gets the width it asks for, inside its group.
        EXPECT_GE(b->width(), b->sizeHint().width()) << name;
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << name;
    }
}

TEST_F(PlacementBoxes, ArrowsStandOutFromTheDarkBox)
{
    for (const char* name : kBoxes) {
        QDoubleSpinBox* b = box(name);
        ASSERT_NE(b, nullptr) << name;
        b->setEnabled(true);
        b->setValue(0); // both directions possible
        // The grabbed image is in device pixels, so button rects in widget coordinates are scaled
        // by dpr; at dpr 2, a button spanning x 10 to 20 is scanned from 20 to 40.
        const QImage img = b->grab().toImage();
        const qreal dpr = img.devicePixelRatioF();
        for (QStyle::SubControl which : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect r = buttonRect(b, which);
            ASSERT_FALSE(r.isEmpty()) << name;
            // Starting from the opposite extremes lets the first pixel set both values.
            int darkest = 255, brightest = 0;
            for (int y = qRound(r.top() * dpr); y <= qRound(r.bottom() * dpr); ++y)
                for (int x = qRound(r.left() * dpr); x <= qRound(r.right() * dpr); ++x) {
                    // qGray reduces each pixel to a brightness from 0 to 255.
                    const int l = qGray(img.pixel(x, y));
                    darkest = qMin(darkest, l);
                    brightest = qMax(brightest, l);
                }
            // The arrow is drawn light on the box's dark ground.
            EXPECT_GE(brightest - darkest, 150) << name << (which == QStyle::SC_SpinBoxUp ? " up" : " down")
                                                << ": darkest " << darkest << ", brightest " << brightest;
        }
    }
}
