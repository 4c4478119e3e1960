#pragma once

// Drives the match set-up page with real mouse clicks (QTest), as an
// operator would. Typical use in a full-run test:
//
//   MainWindow window(std::move(factory));      // or a CompetitionSettingsPage of its own
//   window.show();
//   WizardDriver drive(setupPage);
//   WizardDriver::Plan plan;                        // GAME, SIMU, both teams
//   ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());
//   // the summary was accepted with OK: the page now starts the programs and
//   // emits startCompetition once the engine runs (the window shows the referee page).
//
// Every modal message box that comes up meanwhile is answered with its first
// button; answerer().seen() lists what they said.

#include "settings/Types.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class CompetitionSettingsPage;
class ConfigSummaryDialog;
class QAbstractButton;
class QGraphicsItem;
class QGraphicsView;
class QTimer;

// Answers modal ShadowDialogs and message boxes with OK and records them
// ("text" for a ShadowDialog, "title: text" for a message box). Several may
// live at once (a fixture's and a driver's): whichever answers a dialog, every
// live one records it, so no test depends on which timer fired first.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject* parent = nullptr);
    ~ModalAnswerer() override;
    const QStringList& seen() const { return m_seen; }
    void clear() { m_seen.clear(); }

private:
    void answer();
    QTimer* m_timer = nullptr;
    QStringList m_seen;
};

class WizardDriver
{
public:
    struct Plan {
        ModeType mode = GAME;
        EnvironmentType envir = SIMU;
        bool yellow = true;
        bool blue = true;
        bool changeEnds = false;
        bool allPlayers = true; // press ALL on every roster (else keep the role files' players)
        int trainingRow = 0;    // training: the test script row to tick
    };

    explicit WizardDriver(CompetitionSettingsPage* page);

    // Clicks from step 1 until step (a CompetitionSettingsPage::Step) is
    // shown, nothing chosen on it yet.
    bool reach(const Plan& plan, int step);
    // Makes the plan's choices on the step shown.
    void act(const Plan& plan, int step);
    // Clicks from step 1 to the START button; true when the summary is open.
    bool setUp(const Plan& plan);
    // setUp, then OK in the summary: the start is under way.
    bool startMatch(const Plan& plan);

    // Single actions.
    void click(QGraphicsItem* item);
    void click(QAbstractButton* button);
    // Presses Next; true when the step changed or the summary opened.
    bool next();
    void prev();
    // ALL on each playing colour's roster.
    void allPlayers();
    ConfigSummaryDialog* summary() const;
    // OK in the open summary.
    bool accept();

    const ModalAnswerer& answerer() const { return m_answerer; }
    QString error() const { return m_error; }

private:
    bool fail(const QString& why);
    QGraphicsView* viewOf(QGraphicsItem* item) const;

    QPointer<CompetitionSettingsPage> m_page;
    ModalAnswerer m_answerer;
    QString m_error;
};
