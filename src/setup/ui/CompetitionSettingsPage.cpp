/*
 * Hosts the competition set-up as a wizard of step pages in a stacked widget, with a title bar of
 * step names, a strip of indicators for the choices made, and PREV and NEXT buttons. NEXT asks the
 * current step's checkPage, calls enterPage on the next step and moves on. On the last step it
 * asks SetupPageHealth to confirm and opens a summary dialog, whose readyToGo signal hands over to
 * MatchStart::begin. MatchStart then reports progress and outcome through signals that set the
 * status label, show messages and emit startCompetition or startFailed. showStoredSetup and
 * startStoredSetup replay the set-up held in Config into the steps or straight into a start.
 */
#include "setup/ui/CompetitionSettingsPage.h"

#include "settings/Config.h"
#include "widgets/ShadowDialog.h"
#include "setup/ui/ConnectConfigWidget.h"
#include "setup/ui/EnvironmentChoiceWidget.h"
#include "setup/ui/ScriptConfigWidget.h"
#include "setup/ui/SelectModeWidget.h"
#include "setup/ui/SelectNumberWidget.h"
#include "health/ui/HealthStrip.h"
#include "setup/ui/SetupPageHealth.h"
#include "setup/ui/SummaryDialogs.h"
#include "setup/ui/TeamConfigWidget.h"
#include "scripts/ui/SingleGameScriptWidget.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The page is 600 high. The stack starts below the 72-high title bar and is 410 high, the same
// height as the step scenes.
const int kPageWidth = 1095;
const int kPageHeight = 600;
const int kStackTop = 72;

QString res(const QString& name) { return QStringLiteral(":/Pitchwright3/Resources/") + name; }

const char* kTitleStyle =
    "QLabel { color: #5eb0e9; font-family: \"Microsoft YaHei\"; font-size: 15px; font-weight: bold; }"
    "QLabel:disabled { color: #3e4f60; }";

// QT_TRANSLATE_NOOP only marks these texts for translation; retranslateUi translates them with tr.
// Their order follows the order in which the steps are added to the stack.
const char* const kStepTitles[] = {QT_TRANSLATE_NOOP("CompetitionSettingsPage", "SELECT MODE"),
                                   QT_TRANSLATE_NOOP("CompetitionSettingsPage", "SELECT ENVIRONMENT"),
                                   QT_TRANSLATE_NOOP("CompetitionSettingsPage", "SELECT TEAM"),
                                   QT_TRANSLATE_NOOP("CompetitionSettingsPage", "SELECT NUMBER"),
                                   QT_TRANSLATE_NOOP("CompetitionSettingsPage", "SCRIPT CONFIG"),
                                   QT_TRANSLATE_NOOP("CompetitionSettingsPage", "CONNECT CONFIG")};

} // namespace

CompetitionSettingsPage::CompetitionSettingsPage(QWidget* parent, MatchStart::Hooks hooks) : SetupPageInterface(parent)
{
    setObjectName("CompetitionSettingsPage");
    setFixedSize(kPageWidth, kPageHeight);

    // MatchStart takes its settings from Config, and the page is its parent.
    m_start = new MatchStart(MatchStart::Settings::fromConfig(*Config::instance()), this, std::move(hooks));

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("stepStack");
    m_stack->setGeometry(0, kStackTop, kPageWidth, 410);
    m_mode = new SelectModeWidget(m_stack);
    m_envirStep = new EnvironmentChoiceWidget(m_stack);
    m_team = new TeamConfigWidget(m_stack);
    m_number = new SelectNumberWidget(m_stack);
    m_script = new ScriptConfigWidget(m_stack);
    m_connect = new ConnectConfigWidget(m_stack);
    // The order of addWidget fixes each step's index, which must agree with ModeStep, TeamStep,
    // ScriptStep and ConnectStep and with kStepTitles.
    for (SubPageWidget* w :
         std::initializer_list<SubPageWidget*>{m_mode, m_envirStep, m_team, m_number, m_script, m_connect})
        m_stack->addWidget(w);

    buildTitleBar();
    buildBottomBar();
    m_healthStrip = SetupPageHealth::attach(this);
    m_healthStrip->setGeometry(24, 486, 780, 22);

    // Every change of step refreshes the titles, indicators and buttons.
    connect(m_stack, &QStackedWidget::currentChanged, this, &CompetitionSettingsPage::onSubChanged);
    connect(m_prevBtn, &QPushButton::clicked, this, &CompetitionSettingsPage::onPrevBtnPressed);
    connect(m_nextBtn, &QPushButton::clicked, this, &CompetitionSettingsPage::onNextBtnPressed);
    connect(m_mode, &SelectModeWidget::chosedMode, this, &CompetitionSettingsPage::onChosedMode);
    connect(m_envirStep, &EnvironmentChoiceWidget::chosedEnv, this, &CompetitionSettingsPage::changedSceneMode);
    connect(m_team, &TeamConfigWidget::yellowStateChosed, this, &CompetitionSettingsPage::onYellowStateChosed);
    connect(m_team, &TeamConfigWidget::blueStateChosed, this, &CompetitionSettingsPage::onBlueStateChosed);

    connect(m_start, &MatchStart::refused, this, [this](const QString& clash) {
        // A refused start clears the resume flag. An empty clash text is replaced by the generic
        // message.
        m_resuming = false;
        emit startFailed();
        showMessage(clash.isEmpty() ? tr("There are some program started, click stop button on 'referee tab' please!")
                                    : clash);
    });
    // Not modal: the start goes on while the operator reads it.
    connect(m_start, &MatchStart::otherEnginesRunning, this, [this](const QString& text) {
        // The box deletes itself when closed and is not modal, so the start keeps going while it
        // is open.
        auto* box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Pitchwright"), text, QMessageBox::Ok, window());
        box->setObjectName(QStringLiteral("otherEnginesBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
    connect(m_start, &MatchStart::launchNotice, this, [this](int notice, const QString& title, const QString& text) {
        // A simulator that is not running gets a critical box; every other notice gets a warning.
        if (notice == int(ProgramLauncher::Notice::SimulatorNotRunning)) QMessageBox::critical(window(), title, text);
        else QMessageBox::warning(window(), title, text);
    });
    connect(m_start, &MatchStart::startingSimulator, this,
            [this] { m_startStatusLB->setText(tr("Starting the simulator...")); });
    connect(m_start, &MatchStart::waiting, this, [this](int seconds) {
        // The seconds count is shown in the status label. When an interrupted match is being
        // resumed, the text says so.
        m_startStatusLB->setText(
            m_resuming ? tr("Resuming the interrupted match: starting the strategy engine... %1 s").arg(seconds)
                       : tr("Starting the strategy engine... %1 s").arg(seconds));
    });
    connect(m_start, &MatchStart::engineStarted, this, [this](int mode) {
        // On success the resume flag is cleared and the buttons are enabled again before
        // startCompetition is emitted.
        m_resuming = false;
        setStarting(false);
        emit startCompetition(mode);
    });
    connect(m_start, &MatchStart::engineNotSeen, this, [this] {
        // The flag is read before it is cleared, so the message can add the note about the kept
        // match.
        const bool resuming = m_resuming;
        m_resuming = false;
        setStarting(false);
        emit startFailed();
        QString text = tr("Launch competition program failed! Please click stop button on referee tab first, then "
                          "re-start from competition-set tab.");
        if (resuming)
            text += QLatin1Char('\n') + tr("The interrupted match is kept in common/matches/current.jsonl and offered "
                                           "again when the console starts next.");
        showMessage(text);
    });

    // The real field's transmitter step shows only once REAL is chosen.
    m_titles.last()->hide();
    m_arrows.last()->hide();
    // Every indicator stays hidden until its choice is made or its step is reached.
    for (QWidget* w : m_indicators) w->hide();
    m_stack->setCurrentIndex(ModeStep);
    // The stack is already at index 0 once its first widget is added, so setCurrentIndex emits no
    // currentChanged; the call is made directly instead.
    onSubChanged(ModeStep);
    // Texts are set last, once every widget they touch exists.
    retranslateUi();
}

void CompetitionSettingsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    SetupPageInterface::changeEvent(event);
}

// The steps' titles, the indicators of the choices made and the buttons;
// each step sets its own texts.
void CompetitionSettingsPage::retranslateUi()
{
    for (int i = 0; i < m_titles.size(); ++i) m_titles[i]->setText(tr(kStepTitles[i]));
    // The mode and environment texts follow m_modeType and m_envir. The team indicators get fixed
    // texts, since setIndicator gave them none.
    const QPair<int, QString> indicators[] = {{ModeIndicator, m_modeType == TRAIN ? tr("TRAIN") : tr("GAME")},
                                              {EnvironmentIndicator, m_envir == REAL ? tr("REAL") : tr("SIMU")},
                                              {YellowIndicator, tr("YELLOW")},
                                              {BlueIndicator, tr("BLUE")}};
    for (const auto& i : indicators) m_indicators[i.first]->findChild<QLabel*>("textLB")->setText(i.second);
    m_prevBtn->setText(tr("PREV"));
    // Refreshes the NEXT or START text of the current step.
    onSubChanged(currentStep());
}

CompetitionSettingsPage::~CompetitionSettingsPage() = default;

void CompetitionSettingsPage::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName("titleBar");
    bar->setGeometry(0, 0, kPageWidth, kStackTop);
    bar->setStyleSheet(kTitleStyle);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 16, 24, 8);
    layout->setSpacing(14);
    // Stretches on both sides keep the titles centred.
    layout->addStretch(1);
    for (int i = 0; i < StepCount; ++i) {
        // An arrow goes before every title except the first, so there is one arrow fewer than
        // titles and arrow k sits in front of title k + 1.
        if (i > 0) {
            auto* arrow = new QLabel(QStringLiteral(">"), bar);
            arrow->setObjectName(QStringLiteral("arrowLB%1").arg(i));
            layout->addWidget(arrow);
            m_arrows << arrow;
        }
        auto* title = new QLabel(bar);
        title->setObjectName(QStringLiteral("titleLB%1").arg(i + 1));
        layout->addWidget(title);
        m_titles << title;
    }
    layout->addStretch(1);
}

QWidget* CompetitionSettingsPage::makeIndicator(const QString& objectName)
{
    auto* w = new QWidget(this);
    w->setObjectName(objectName);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(10, 4, 12, 4);
    l->setSpacing(6);
    auto* icon = new QLabel(w);
    icon->setObjectName("iconLB");
    icon->setFixedSize(24, 24);
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(w);
    text->setObjectName("textLB");
    l->addWidget(icon);
    l->addWidget(text);
    // A plain QWidget paints a style-sheet background only with this attribute.
    w->setAttribute(Qt::WA_StyledBackground);
    // The rule is scoped by the widget's object name, so only this widget gets the rounded
    // background; the QLabel rule styles its two labels.
    w->setStyleSheet(QStringLiteral("#%1 { background: #1b252f; border-radius: 6px; }"
                                    "QLabel { font-family: \"Microsoft YaHei\"; font-size: 14px; color: #c9d6e2; }")
                         .arg(objectName));
    return w;
}

void CompetitionSettingsPage::setIndicator(int which, const QString& picture, const QString& text,
                                           const QString& colour)
{
    // value() gives null for an index with no indicator, and the call then does nothing.
    QWidget* w = m_indicators.value(which);
    if (!w) return;
    w->findChild<QLabel*>("iconLB")->setPixmap(QPixmap(res(picture)));
    auto* label = w->findChild<QLabel*>("textLB");
    label->setText(text);
    // An empty colour leaves the label's style as it was.
    if (!colour.isEmpty()) label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

void CompetitionSettingsPage::buildBottomBar()
{
    auto* strip = new QWidget(this);
    strip->setObjectName("indicatorStrip");
    strip->setGeometry(24, 518, 520, 44);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The list order gives each indicator its index in m_indicators, and that index must agree
    // with ModeIndicator, EnvironmentIndicator, YellowIndicator and BlueIndicator.
    const char* names[] = {"modeIndicator", "envirIndicator", "yellowIndicator", "blueIndicator"};
    for (const char* n : names) {
        QWidget* w = makeIndicator(n);
        w->setParent(strip);
        layout->addWidget(w);
        m_indicators << w;
    }
    layout->addStretch(1);
    // The team indicators get their pictures and colours once here; their text comes from
    // retranslateUi.
    setIndicator(YellowIndicator, "teamYellowTiny.png", QString(), "#FFC76C");
    setIndicator(BlueIndicator, "teamBlueTiny.png", QString(), "#84C0EB");

    m_startStatusLB = new QLabel(this);
    m_startStatusLB->setObjectName("startStatusLB");
    m_startStatusLB->setGeometry(520, 526, 280, 28);
    m_startStatusLB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_startStatusLB->setStyleSheet("color: #5eb0e9; font-size: 14px;");

    m_prevBtn = new QPushButton(this);
    m_prevBtn->setObjectName("prevBtn");
    m_prevBtn->setGeometry(815, 510, 120, 60);
    m_prevBtn->setFont(QFont(QStringLiteral("Microsoft YaHei"), 16));
    m_nextBtn = new QPushButton(this);
    m_nextBtn->setObjectName("nextBtn");
    m_nextBtn->setGeometry(951, 510, 120, 60);
    m_nextBtn->setStyleSheet("QPushButton { background-color: #1778c3; color: white; }"
                             "QPushButton:hover { background-color: #1f8ad8; }"
                             "QPushButton:disabled { background-color: #2a3744; color: #6b7783; }");
}

int CompetitionSettingsPage::currentStep() const { return m_stack->currentIndex(); }

SubPageWidget* CompetitionSettingsPage::step(int index) const
{
    // qobject_cast gives null for any page that is not a SubPageWidget.
    return qobject_cast<SubPageWidget*>(m_stack->widget(index));
}

// ---------------------------------------------------------------- navigation

void CompetitionSettingsPage::onNextBtnPressed()
{
    // NEXT does nothing while a start is under way.
    if (m_start->inProgress()) return;
    const int i = currentStep();
    // When the step refuses, the page stays where it is.
    if (!step(i)->checkPage()) return;
    if (i >= lastStep()) {
        if (!SetupPageHealth::confirmStart(window())) return;
        openSummary();
        return;
    }
    // enterPage runs before the switch, so the next step is prepared before it shows and before
    // onSubChanged runs through currentChanged.
    step(i + 1)->enterPage();
    m_stack->setCurrentIndex(i + 1);
}

void CompetitionSettingsPage::onPrevBtnPressed()
{
    const int i = currentStep();
    if (i == ModeStep || m_start->inProgress()) return;
    // The step being left is reset before the page goes back one step.
    step(i)->resetPage();
    m_stack->setCurrentIndex(i - 1);
}

void CompetitionSettingsPage::onBackToStart()
{
    // Only the team and number steps are reset here. The mode and environment indicators follow
    // from onSubChanged, which hides them at ModeStep.
    m_stack->setCurrentIndex(ModeStep);
    m_number->resetPage();
    m_team->resetPage();
    m_indicators[YellowIndicator]->hide();
    m_indicators[BlueIndicator]->hide();
}

void CompetitionSettingsPage::onSubChanged(int index)
{
    // Titles up to the current step are enabled. Example: at index 2, titles 0 to 2 and arrows 0
    // and 1 are enabled.
    for (int k = 0; k < m_titles.size(); ++k) m_titles[k]->setEnabled(k <= index);
    // Arrow k leads to title k.
    for (int k = 0; k < m_arrows.size(); ++k) m_arrows[k]->setEnabled(k + 1 <= index);

    m_prevBtn->setVisible(index != ModeStep);
    m_prevBtn->setEnabled(index != ModeStep);
    m_indicators[ModeIndicator]->setVisible(index != ModeStep);
    m_indicators[EnvironmentIndicator]->setVisible(index >= TeamStep);

    // The health strip shows only on the last step.
    m_healthStrip->setVisible(index == lastStep());
    // The real field's one team: blue when only blue plays.
    const int colour = Config::instance()->matchSetup().teams == 2 ? 1 : 0;
    // The transmitter is watched only on the connect step of a real field; -1 is passed everywhere
    // else.
    SetupPageHealth::watchTransmitter(m_envir == REAL && index == ConnectStep ? colour : -1);
    if (index == lastStep()) {
        // The last step turns NEXT into a two-line START button with a smaller font.
        m_nextBtn->setText(m_modeType == GAME ? tr("START \n GAME") : tr("START \n TRAIN"));
        m_nextBtn->setFont(QFont(QStringLiteral("Microsoft YaHei"), 12));
    } else {
        m_nextBtn->setText(tr("NEXT"));
        m_nextBtn->setFont(QFont(QStringLiteral("Microsoft YaHei"), 16));
    }
}

bool CompetitionSettingsPage::showsScriptStep() const { return currentStep() == ScriptStep; }

void CompetitionSettingsPage::enterScriptStep() { m_script->enterPage(); }

void CompetitionSettingsPage::showScriptStep()
{
    showStoredSetup();
    m_script->enterPage();
    m_stack->setCurrentIndex(ScriptStep);
    onSubChanged(ScriptStep);
}

// A match may come from the store rather than from the steps (one taken up
// from its journal): every step shows the store's set-up as if chosen there,
// so that PREV, the indicators and START are those of the match.
void CompetitionSettingsPage::showStoredSetup()
{
    Config* cfg = Config::instance();
    const MatchSetup s = cfg->matchSetup(); // a copy: the steps write into the store
    // A mode, environment or team count below 1 means there is nothing to show, so the steps are
    // left as they are.
    if (s.mode < 1 || s.envir < 1 || s.teams < 1) return;
    // Stored mode 1 means TRAIN and any other value GAME; stored environment 2 means REAL and any
    // other value SIMU.
    const ModeType mode = s.mode == 1 ? TRAIN : GAME;
    const EnvironmentType envir = s.envir == 2 ? REAL : SIMU;
    m_mode->showChoice(mode);
    // The page's own handlers run too, so m_modeType, m_envir, the indicators and the transmitter
    // title follow the shown choices.
    onChosedMode(mode);
    m_envirStep->showChoice(envir);
    changedSceneMode(envir);
    m_team->showStoredTeams();
    m_number->showStoredPlayers();
    for (int colour = 0; colour < 2; ++colour) {
        const QString name = colour == 0 ? s.yellowName : s.blueName;
        SingleGameScriptWidget* page = m_script->gamePage(colour);
        // Packages are selected only in GAME mode and only for a colour with a stored name. Colour
        // 0 is yellow and colour 1 is blue.
        if (mode == GAME && !name.isEmpty()) page->setSelectedPackageName(page->fileNameOf(name));
    }
}

// ---------------------------------------------------------------- choices

void CompetitionSettingsPage::onChosedMode(ModeType mode)
{
    m_modeType = mode;
    setIndicator(ModeIndicator, mode == TRAIN ? "train_small.png" : "game_small.png",
                 mode == TRAIN ? tr("TRAIN") : tr("GAME"));
}

void CompetitionSettingsPage::changedSceneMode(EnvironmentType envir)
{
    // The environment goes to Config first; then the indicator is updated and the last title and
    // arrow are shown only for REAL.
    Config::instance()->setEnvironment(envir);
    onChangeEnvironment(envir);
    m_titles.last()->setVisible(envir == REAL);
    m_arrows.last()->setVisible(envir == REAL);
}

void CompetitionSettingsPage::onChangeEnvironment(EnvironmentType envir)
{
    m_envir = envir;
    // Stores 2 for REAL and 1 for SIMU, the same encoding that showStoredSetup and
    // startStoredSetup read back.
    Config::instance()->matchSetup().envir = envir == REAL ? 2 : 1;
    setIndicator(EnvironmentIndicator, envir == REAL ? "real_selected_small.png" : "simu_selected_small.png",
                 envir == REAL ? tr("REAL") : tr("SIMU"));
}

void CompetitionSettingsPage::onYellowStateChosed(bool chosen) { m_indicators[YellowIndicator]->setVisible(chosen); }

void CompetitionSettingsPage::onBlueStateChosed(bool chosen) { m_indicators[BlueIndicator]->setVisible(chosen); }

// ---------------------------------------------------------------- summary and start

void CompetitionSettingsPage::openSummary()
{
    // Only one summary dialog can be open at a time.
    if (m_summary) return;
    ConfigSummaryDialog* dlg;
    // More than two teams gets the both-teams summary; otherwise the one-team summary is used.
    if (Config::instance()->matchSetup().teams > 2) dlg = new ShowBothConfigDlg(this);
    else dlg = new showConfigDlg(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &ConfigSummaryDialog::readyToGo, this, &CompetitionSettingsPage::onStartBtnPressed);
    connect(dlg, &ConfigSummaryDialog::backToStart, this, &CompetitionSettingsPage::onBackToStart);
    // Closed is gone, even before the deferred delete.
    connect(dlg, &QDialog::finished, this, [this] { m_summary = nullptr; });
    m_summary = dlg;
    // open() returns at once, and the dialog's signals carry the outcome.
    dlg->open();
}

void CompetitionSettingsPage::setStarting(bool on)
{
    m_nextBtn->setEnabled(!on);
    // PREV stays disabled on the first step even after a start ends.
    m_prevBtn->setEnabled(!on && currentStep() != ModeStep);
    // The status label is cleared once starting is over.
    if (!on) m_startStatusLB->clear();
}

void CompetitionSettingsPage::onStartBtnPressed()
{
    if (m_start->inProgress()) return;
    setStarting(true);
    // When begin refuses straight away, the buttons are enabled again at once; otherwise they wait
    // for MatchStart's signals.
    if (!m_start->begin(m_envir, m_modeType)) setStarting(false);
}

void CompetitionSettingsPage::startStoredSetup()
{
    const MatchSetup& s = Config::instance()->matchSetup();
    // Mode and environment come straight from the store without going through the steps. The
    // resume flag changes the waiting and failure texts.
    m_modeType = s.mode == 1 ? TRAIN : GAME;
    onChangeEnvironment(s.envir == 2 ? REAL : SIMU);
    m_resuming = true;
    onStartBtnPressed();
}

void CompetitionSettingsPage::showMessage(const QString& text) { ShadowDialog(text, window(), 0).exec(); }
