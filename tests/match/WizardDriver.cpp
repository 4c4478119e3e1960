/*
 * Drives the match set-up page with simulated QTest mouse clicks and answers any modal dialog that
 * comes up on the way. Each ModalAnswerer joins a shared static list and polls every 10 ms for the
 * active modal widget. When it finds one, it clicks that widget's OK or first button and appends
 * the widget's text to every live answerer's list. WizardDriver::reach() rewinds the page with
 * prev(), then for each step calls act() to make the plan's choices and next() to move on. setUp()
 * finishes the last step and expects the summary, and startMatch() then accepts it. Every failure
 * goes through fail(), which stores the reason in m_error and returns false.
 */
#include "WizardDriver.h"

#include "widgets/ShadowDialog.h"
#include "setup/ui/ChoiceButton.h"
#include "setup/ui/NumberChoiceWidget.h"
#include "setup/ui/CompetitionSettingsPage.h"
#include "setup/ui/EnvironmentChoiceWidget.h"
#include "setup/ui/ScriptConfigWidget.h"
#include "setup/ui/SelectModeWidget.h"
#include "setup/ui/SelectNumberWidget.h"
#include "setup/ui/SummaryDialogs.h"
#include "setup/ui/TeamConfigWidget.h"
#include "scripts/ui/ScriptManageTable.h"
#include "scripts/ui/TrainScriptWidget.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace {
QList<ModalAnswerer*>& liveAnswerers()
{
    // A function-local static, created on first use and shared by every answerer, so each one can
    // reach all the others.
    static QList<ModalAnswerer*> all;
    return all;
}
} // namespace

ModalAnswerer::ModalAnswerer(QObject* parent) : QObject(parent)
{
    // The destructor removes this entry again, so the list never keeps a destroyed answerer.
    liveAnswerers() << this;
    m_timer = new QTimer(this);
    // The timer is a child of this answerer and dies with it. Timers keep firing inside a modal
    // dialog's own event loop, which is how a blocking exec() gets answered.
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
    m_timer->start();
}

ModalAnswerer::~ModalAnswerer() { liveAnswerers().removeAll(this); }

void ModalAnswerer::answer()
{
    // This is null when no modal is open: both casts then fail and the method returns without
    // recording anything.
    QWidget* modal = QApplication::activeModalWidget();
    QAbstractButton* ok = nullptr;
    QString said;
    if (auto* dlg = qobject_cast<ShadowDialog*>(modal)) {
        said = dlg->text();
        ok = dlg->okButton();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        said = box->windowTitle() + ": " + box->text();
        // value(0) gives nullptr for a box without buttons; its text is still recorded, but
        // nothing is clicked.
        ok = box->buttons().value(0);
    } else {
        return;
    }
    // The text is recorded in every live answerer, not only this one, so each list sees every
    // dialog whichever timer fired first. Recording comes before the click, while the dialog is
    // still shown.
    for (ModalAnswerer* a : liveAnswerers()) a->m_seen << said;
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
}

WizardDriver::WizardDriver(CompetitionSettingsPage* page) : m_page(page) {}

bool WizardDriver::fail(const QString& why)
{
    m_error = why;
    // For example, fail("no summary is open") after two boxes were seen gives "no summary is open
    // (messages: A | B)".
    if (!m_answerer.seen().isEmpty()) m_error += " (messages: " + m_answerer.seen().join(" | ") + ")";
    return false;
}

QGraphicsView* WizardDriver::viewOf(QGraphicsItem* item) const
{
    // An item outside any scene, or in a scene with no view, yields nullptr, and click() then does
    // nothing.
    const QList<QGraphicsView*> views = item->scene() ? item->scene()->views() : QList<QGraphicsView*>();
    return views.value(0);
}

void WizardDriver::click(QGraphicsItem* item)
{
    QGraphicsView* view = viewOf(item);
    if (!view) return;
    // The item's scene bounding-box centre is mapped to view coordinates, and the press goes to
    // the viewport, which is the widget that takes mouse events for a QGraphicsView. If another
    // item lies on top at that point, that item gets the click.
    const QPoint at = view->mapFromScene(item->sceneBoundingRect().center());
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void WizardDriver::click(QAbstractButton* button)
{
    // A check box takes clicks on its box (and text) only.
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        // The indicator rectangle comes from the box's own style and options, so the click lands
        // on the box whatever the style draws.
        const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

bool WizardDriver::next()
{
    const int before = m_page->currentStep();
    click(m_page->nextButton());
    // On the last step, Next opens the summary instead of changing the step, so that also counts
    // as moving on.
    return m_page->currentStep() != before || summary() != nullptr;
}

void WizardDriver::prev() { click(m_page->prevButton()); }

void WizardDriver::allPlayers()
{
    NumberChoiceWidget* numbers = m_page->numberStep()->choseNumberWidget();
    for (TeamColor colour : {YELLOW, BLUE}) {
        QPushButton* tab = numbers->tabButton(colour);
        // A colour whose tab is hidden is skipped. For each shown tab, selecting the tab first
        // makes ALL apply to that colour's roster.
        if (!tab->isVisible()) continue;
        click(tab);
        click(numbers->allButton());
    }
}

// m_page is a QPointer, so it reads as null once the page is destroyed, and then no summary is
// reported.
ConfigSummaryDialog* WizardDriver::summary() const { return m_page ? m_page->summaryDialog() : nullptr; }

bool WizardDriver::accept()
{
    ConfigSummaryDialog* dlg = summary();
    if (!dlg) return fail("no summary is open");
    click(dlg->okButton());
    return true;
}

void WizardDriver::act(const Plan& plan, int step)
{
    switch (step) {
    case CompetitionSettingsPage::ModeStep: {
        SelectModeWidget* mode = m_page->modeStep();
        // The cast gives both branches of the conditional the common type QGraphicsItem*, so the
        // item overload of click() is chosen.
        click(plan.mode == GAME ? static_cast<QGraphicsItem*>(mode->gameButton()) : mode->trainButton());
        break;
    }
    case CompetitionSettingsPage::EnvironmentStep: {
        EnvironmentChoiceWidget* envir = m_page->envirStep();
        click(plan.envir == SIMU ? static_cast<QGraphicsItem*>(envir->simuButton()) : envir->realButton());
        break;
    }
    case CompetitionSettingsPage::TeamStep: {
        TeamConfigWidget* teams = m_page->teamStep();
        // A team is clicked only when its state differs from the plan, so acting twice still
        // leaves the plan's teams. changeEnds, by contrast, toggles on every act().
        if (teams->yellowButton()->isChecked() != plan.yellow) click(teams->yellowButton());
        if (teams->blueButton()->isChecked() != plan.blue) click(teams->blueButton());
        if (plan.changeEnds) click(teams->changeEndsButton());
        break;
    }
    case CompetitionSettingsPage::NumberStep:
        if (plan.allPlayers) allPlayers();
        break;
    case CompetitionSettingsPage::ScriptStep:
        if (plan.mode == TRAIN) {
            // Page 0 is used when yellow plays, and page 1 otherwise. If the cell at trainingRow,
            // column 0, is not a check box, nothing is ticked.
            TrainScriptWidget* train = m_page->scriptStep()->trainPage(plan.yellow ? 0 : 1);
            if (auto* box = qobject_cast<QCheckBox*>(train->table()->cellWidget(plan.trainingRow, 0))) click(box);
        }
        break;
    default: break;
    }
}

bool WizardDriver::reach(const Plan& plan, int step)
{
    if (!m_page) return fail("no set-up page");
    m_error.clear();
    // From wherever the page is, back to the first step.
    for (int i = 0; i < CompetitionSettingsPage::StepCount && m_page->currentStep() != 0; ++i) prev();
    if (m_page->currentStep() != CompetitionSettingsPage::ModeStep) return fail("cannot go back to the first step");
    while (m_page->currentStep() != step) {
        const int at = m_page->currentStep();
        act(plan, at);
        // An early summary also fails, because it means the wizard ended before the step was
        // reached. The message counts from 1: with at 2 it reads "step 3 did not move on".
        if (!next() || summary()) return fail(QStringLiteral("step %1 did not move on").arg(at + 1));
    }
    return true;
}

bool WizardDriver::setUp(const Plan& plan)
{
    // A real environment has ConnectStep as its last step; the simulator ends at ScriptStep.
    const int last = plan.envir == REAL ? CompetitionSettingsPage::ConnectStep : CompetitionSettingsPage::ScriptStep;
    if (!reach(plan, last)) return false;
    // reach() leaves the target step untouched, so its choices are made here before the final
    // Next.
    act(plan, last);
    if (!next() || !summary()) return fail("no summary after the last step");
    return true;
}

// Because of short-circuit evaluation, accept() runs only when setUp() reached the summary.
bool WizardDriver::startMatch(const Plan& plan) { return setUp(plan) && accept(); }
