/*
 * Builds every widget of the referee page and stores each one in a public pointer of
 * RefereePageLayout, for the page to wire up and update. `build` must run first and only once. It
 * fills a horizontal root, with the field monitor on the left and a right column holding the stage
 * grid, the control row, a stack with the game and training pages, and the info row. The record
 * row and its status labels go into the stage grid that `buildStage` returns. `retranslate` sets
 * only the fixed texts and reaches every stored widget, so it needs a completed `build`. A final
 * pass over the layouts tightens the spacing for the whole page.
 */
#include "match/ui/RefereePageLayout.h"

#include "match/MatchState.h"
#include "monitor/ui/MonitorView.h"
#include "replay/ui/PlayerBar.h"
#include "resources/PwResources.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(const char* name, const QString& text, QWidget* parent = nullptr)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With NoFocus, clicking a button never takes keyboard focus away from the rest of the page.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A spin box for one centimetre coordinate, with the symmetric range from -limit to +limit and one
// decimal place. It is created without a parent and takes one when a layout adds it.
QDoubleSpinBox* makeCmBox(const char* name, double limit)
{
    auto* b = new QDoubleSpinBox;
    b->setObjectName(QLatin1String(name));
    b->setRange(-limit, limit);
    b->setDecimals(1);
    b->setSuffix(QStringLiteral(" cm"));
    return b;
}

} // namespace

void RefereePageLayout::build(QWidget* page)
{
    // The page's own pictures (pile icons, team badges, transfer result).
    initPitchwrightResources();

    auto* root = new QHBoxLayout(page);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    visionMonitorView = new MonitorView(page);
    visionMonitorView->setObjectName(QStringLiteral("visionMonitorView"));
    visionMonitorView->setMinimumSize(320, 500);
    // The stretch factors 4 and 8 give the monitor about one third of the width and the right
    // column two thirds. The 320 x 500 minimum still holds.
    root->addWidget(visionMonitorView, 4);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    root->addLayout(right, 8);

    // The stage grid is kept so that buildRecordRow can add its row and labels into it after the
    // rest of the column exists.
    QGridLayout* stateLay = buildStage(page);
    right->addWidget(stateGB);
    buildControl(page, right);

    // Game page / training page.
    stack = new QStackedWidget(page);
    // Insertion order sets the stack indices: the game page is 0 and the training page is 1.
    stack->addWidget(buildGamePage());
    stack->addWidget(buildTrainPage());
    right->addWidget(stack);

    buildInfo(page, right);
    buildRecordRow(page, stateLay);
    // Runs last, because it sets texts on widgets from every build step.
    retranslate();

    // Compact controls: the page shares 1095 x 600 pixels with nothing else.
    page->setStyleSheet(QStringLiteral("QPushButton, QToolButton { padding: 2px 6px; }"
                                       "QGroupBox { margin-top: 12px; padding-top: 0px; }"
                                       "QDoubleSpinBox { padding: 1px 18px 1px 3px; }"
                                       "QTabBar::tab { padding: 3px 12px; }"
                                       "QHeaderView::section { padding: 2px 4px; }"));
    // This runs after every build step and overrides their spacing. The right column's 2 and each
    // obstacle grid's 3 both become 4. The root layout is skipped, so it keeps its own margins.
    for (QLayout* l : page->findChildren<QLayout*>()) {
        if (l == page->layout()) continue;
        l->setSpacing(4);
        // Only layouts owned directly by a group box get the 6/4 margins. For example, the info
        // box's 2-pixel margins become 6,4,6,4, while the game and training pages keep their zero
        // margins.
        if (qobject_cast<QGroupBox*>(l->parentWidget())) l->setContentsMargins(6, 4, 6, 4);
    }
}

// The texts that do not depend on the match; the page sets the others.
void RefereePageLayout::retranslate()
{
    stateGB->setTitle(tr("STAGE"));
    firstHalfBtn->setText(tr("1st half"));
    halfBreakBtn->setText(tr("half break"));
    secondHalfBtn->setText(tr("2nd half"));
    // The embedded newline splits the label over two lines to keep the stage buttons narrow.
    overtime1Btn->setText(tr("over\n  time1"));
    overtime2Btn->setText(tr("over\n  time2"));
    penaltyShootBtn->setText(tr("penalty\nshoot"));
    overBtn->setText(tr("over"));
    matchControlGB->setTitle(tr("CONTROL"));
    stopControlBtn->setText(tr("Stop"));
    startControlBtn->setText(tr("Start"));
    forceStartControlBtn->setText(tr("Force\nStart"));
    haltControlBtn->setText(tr("Halt"));
    bothControl_cb->setText(tr("M-S MODE"));
    masterRB->setText(tr("MASTER"));
    slaveRB->setText(tr("SLAVE"));
    yellowControlGB->setTitle(tr("YELLOW"));
    blueControlGB->setTitle(tr("BLUE"));
    // A single loop sets both teams' buttons. The ternaries pick the yellow or blue pointer, so
    // both sides get the same texts.
    for (bool yellow : {true, false}) {
        (yellow ? yellowKickOffBtn : blueKickOffBtn)->setText(tr("KickOff"));
        (yellow ? yellowPenaltyBtn : bluePenaltyBtn)->setText(tr("Penalty"));
        (yellow ? yellowDirectBtn : blueDirectBtn)->setText(tr("Direct"));
        (yellow ? yellowIndirectBtn : blueIndirectBtn)->setText(tr("Indirect"));
        (yellow ? yellowRedcardBtn : blueRedcardBtn)->setText(tr("Red"));
        (yellow ? yellowYellowcardBtn : blueYellowcardBtn)->setText(tr("Yellow"));
        (yellow ? yellowPlaceBtn : bluePlaceBtn)->setText(tr("Place"));
        QPushButton* timeout = yellow ? yellowTimeoutBtn : blueTimeoutBtn;
        timeout->setText(tr("Timeout"));
        timeout->setToolTip(tr("Call a timeout for this team (the number of timeouts left in brackets)"));
    }
    scoreGB->setTitle(tr("SCORE"));
    trainStartBtn->setText(tr("Execute"));
    trainStopBtn->setText(tr("Stop"));
    transferToFormalBtn->setText(tr("Transfer to formal script"));
    // The order of the labels must match the table columns: four for infoTable and three for
    // logTable, as created in buildInfo.
    infoTable->setHorizontalHeaderLabels({tr("ID"), tr("Number"), tr("Battery"), tr("Capacity")});
    logTable->setHorizontalHeaderLabels({tr("CMD"), tr("SCRIPT"), tr("STATUS")});
    // The tabs are found by their widget rather than by a fixed index, so changing the tab order
    // does not mislabel them.
    infoTabs->setTabText(infoTabs->indexOf(infoTable), tr("ROBOT INFO"));
    infoTabs->setTabText(infoTabs->indexOf(logTable), tr("LOG"));
    yellowPileBox->setTitle(tr("YELLOW OBSTACLES"));
    bluePileBox->setTitle(tr("BLUE OBSTACLES"));
    dataTB->setText(tr("DATA"));
    recTB->setText(tr("REC"));
    playbackBtn->setText(tr("PLAYBACK"));
    exitPB->setText(tr("EXIT"));
}

// Stage and clock.
QGridLayout* RefereePageLayout::buildStage(QWidget* page)
{
    stateGB = new QGroupBox(page);
    stateGB->setObjectName(QStringLiteral("stateGB"));
    auto* stateLay = new QGridLayout(stateGB);
    // Until the page sets the stage, the label shows MatchState's text for BeforeStart.
    statusLB = makeLabel("statusLB", MatchState::stageText(MatchState::BeforeStart));
    statusLB->setMinimumWidth(96);
    matchRemainTimeLB = makeLabel("matchRemainTimeLB", QStringLiteral("00:00"));
    QFont clockFont = matchRemainTimeLB->font();
    clockFont.setPointSize(20);
    clockFont.setBold(true);
    matchRemainTimeLB->setFont(clockFont);
    matchRemainTimeLB->setStyleSheet(QStringLiteral("color:#5eb0e9;"));
    msecLB = makeLabel("msecLB", QStringLiteral("00"));
    // Created and placed in column 3 but hidden. Showing it needs no change to the layout.
    msecLB->hide();
    // Row 0 holds the stage text in column 0, the clock across columns 1 and 2, and the hidden
    // milliseconds in column 3. buildRecordRow later fills columns 4 to 6 of this row.
    stateLay->addWidget(statusLB, 0, 0, 1, 1);
    stateLay->addWidget(matchRemainTimeLB, 0, 1, 1, 2);
    stateLay->addWidget(msecLB, 0, 3);
    firstHalfBtn = makeButton("firstHalfBtn", QString());
    halfBreakBtn = makeButton("halfBreakBtn", QString());
    secondHalfBtn = makeButton("secondHalfBtn", QString());
    overtime1Btn = makeButton("overtime1Btn", QString());
    overtime2Btn = makeButton("overtime2Btn", QString());
    penaltyShootBtn = makeButton("penaltyShootBtn", QString());
    overBtn = makeButton("overBtn", QString());
    int col = 0;
    // The seven stage buttons fill row 1, columns 0 to 6 in order. This gives the grid the seven
    // columns that the spans of the later rows use.
    for (QPushButton* b :
         {firstHalfBtn, halfBreakBtn, secondHalfBtn, overtime1Btn, overtime2Btn, penaltyShootBtn, overBtn}) {
        b->setMinimumHeight(32);
        stateLay->addWidget(b, 1, col++);
    }
    return stateLay;
}

// Match control and M-S mode.
void RefereePageLayout::buildControl(QWidget* page, QVBoxLayout* right)
{
    auto* controlRow = new QHBoxLayout;
    matchControlGB = new QGroupBox(page);
    matchControlGB->setObjectName(QStringLiteral("matchControlGB"));
    auto* ctlLay = new QHBoxLayout(matchControlGB);
    stopControlBtn = makeButton("stopControlBtn", QString());
    startControlBtn = makeButton("startControlBtn", QString());
    forceStartControlBtn = makeButton("forceStartControlBtn", QString());
    haltControlBtn = makeButton("haltControlBtn", QString());
    for (QPushButton* b : {stopControlBtn, startControlBtn, forceStartControlBtn, haltControlBtn}) {
        b->setMinimumHeight(36);
        ctlLay->addWidget(b);
    }
    // The command box and the M-S box share the row 3 to 1.
    controlRow->addWidget(matchControlGB, 3);
    auto* msBox = new QGroupBox(page);
    auto* msLay = new QVBoxLayout(msBox);
    bothControl_cb = new QCheckBox(msBox);
    bothControl_cb->setObjectName(QStringLiteral("bothControl_cb"));
    masterRB = new QRadioButton(msBox);
    masterRB->setObjectName(QStringLiteral("masterRB"));
    slaveRB = new QRadioButton(msBox);
    slaveRB->setObjectName(QStringLiteral("slaveRB"));
    msGroup = new QButtonGroup(page);
    msGroup->setExclusive(true);
    // The group ids are 1 for master and 2 for slave, so a checked id reads as 1 or 2.
    msGroup->addButton(masterRB, 1);
    msGroup->addButton(slaveRB, 2);
    // Master starts checked, and both radio buttons start disabled. Nothing in this class enables
    // them.
    masterRB->setChecked(true);
    masterRB->setEnabled(false);
    slaveRB->setEnabled(false);
    msLay->addWidget(bothControl_cb);
    auto* rbRow = new QHBoxLayout;
    rbRow->addWidget(masterRB);
    rbRow->addWidget(slaveRB);
    msLay->addLayout(rbRow);
    controlRow->addWidget(msBox, 1);
    right->addLayout(controlRow);
}

QGroupBox* RefereePageLayout::buildTeamGroup(bool yellow)
{
    auto* gb = new QGroupBox;
    gb->setObjectName(yellow ? QStringLiteral("yellowControlGB") : QStringLiteral("blueControlGB"));
    gb->setStyleSheet(yellow ? QStringLiteral("QGroupBox{color:#FFC76C;}")
                             : QStringLiteral("QGroupBox{color:#84C0EB;}"));
    auto* g = new QGridLayout(gb);
    const char* p = yellow ? "yellow" : "blue";
    // Builds object names from the colour prefix, for example "yellow" + "KickOffBtn" gives
    // "yellowKickOffBtn". The temporary QByteArray lives until the end of each full statement, so
    // constData() stays valid during the makeButton call.
    auto name = [p](const char* rest) { return QByteArray(p) + rest; };
    QPushButton* kick = makeButton(name("KickOffBtn").constData(), QString());
    QPushButton* pen = makeButton(name("PenaltyBtn").constData(), QString());
    QPushButton* dir = makeButton(name("DirectBtn").constData(), QString());
    QPushButton* ind = makeButton(name("IndirectBtn").constData(), QString());
    QPushButton* red = makeButton(name("RedcardBtn").constData(), QString());
    QPushButton* yel = makeButton(name("YellowcardBtn").constData(), QString());
    // Coloured only while enabled: a disabled card button must look so.
    red->setStyleSheet(QStringLiteral("QPushButton:enabled{color:#F05050;}"));
    yel->setStyleSheet(QStringLiteral("QPushButton:enabled{color:#EED702;}"));
    // The card count labels take "y"/"b" prefixes instead of the name helper.
    QLabel* redN = makeLabel(yellow ? "yRedcardNumLB" : "bRedcardNumLB", QStringLiteral("0"));
    QLabel* yelN = makeLabel(yellow ? "yYellowcardNumLB" : "bYellowcardNumLB", QStringLiteral("0"));
    QPushButton* place = makeButton(name("PlaceBtn").constData(), QString());
    QPushButton* timeout = makeButton(name("TimeoutBtn").constData(), QString());
    // The ball placement boxes cover ±1000 cm.
    QDoubleSpinBox* bx = makeCmBox(name("BallXDoubleSpinBox").constData(), 1000);
    QDoubleSpinBox* by = makeCmBox(name("BallYDoubleSpinBox").constData(), 1000);
    // Grid layout: kick-off and penalty in row 0, direct and indirect in row 1, the cards with
    // their counts in row 2, place with X/Y in row 3, and the timeout across both columns in row
    // 4.
    g->addWidget(kick, 0, 0);
    g->addWidget(pen, 0, 1);
    g->addWidget(dir, 1, 0);
    g->addWidget(ind, 1, 1);
    auto* cards = new QHBoxLayout;
    cards->addWidget(red);
    cards->addWidget(redN);
    cards->addWidget(yel);
    cards->addWidget(yelN);
    g->addLayout(cards, 2, 0, 1, 2);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(place);
    placeRow->addWidget(bx);
    placeRow->addWidget(by);
    g->addLayout(placeRow, 3, 0, 1, 2);
    g->addWidget(timeout, 4, 0, 1, 2);
    // The comma-separated assignments store the widgets in the fields of the chosen side. A second
    // call for the same colour would replace the earlier pointers.
    if (yellow) {
        yellowControlGB = gb;
        yellowKickOffBtn = kick, yellowPenaltyBtn = pen, yellowDirectBtn = dir, yellowIndirectBtn = ind;
        yellowRedcardBtn = red, yellowYellowcardBtn = yel, yellowPlaceBtn = place, yellowTimeoutBtn = timeout;
        yRedcardNumLB = redN, yYellowcardNumLB = yelN;
        yellowBallXDoubleSpinBox = bx, yellowBallYDoubleSpinBox = by;
    } else {
        blueControlGB = gb;
        blueKickOffBtn = kick, bluePenaltyBtn = pen, blueDirectBtn = dir, blueIndirectBtn = ind;
        blueRedcardBtn = red, blueYellowcardBtn = yel, bluePlaceBtn = place, blueTimeoutBtn = timeout;
        bRedcardNumLB = redN, bYellowcardNumLB = yelN;
        blueBallXDoubleSpinBox = bx, blueBallYDoubleSpinBox = by;
    }
    return gb;
}

// Both teams' commands with the score between them.
QWidget* RefereePageLayout::buildGamePage()
{
    auto* gamePage = new QWidget;
    auto* gameLay = new QHBoxLayout(gamePage);
    gameLay->setContentsMargins(0, 0, 0, 0);
    // Yellow goes on the left, the score in the middle and blue on the right, with stretch factors
    // of 3:2:3.
    gameLay->addWidget(buildTeamGroup(true), 3);
    scoreGB = new QGroupBox;
    scoreGB->setObjectName(QStringLiteral("scoreGB"));
    auto* sg = new QGridLayout(scoreGB);
    yellowScoreLB = makeLabel("yellowScoreLB", QStringLiteral("0"));
    blueScoreLB = makeLabel("blueScoreLB", QStringLiteral("0"));
    QFont scoreFont = yellowScoreLB->font();
    scoreFont.setPointSize(22);
    scoreFont.setBold(true);
    yellowScoreLB->setFont(scoreFont);
    blueScoreLB->setFont(scoreFont);
    yellowScoreLB->setStyleSheet(QStringLiteral("color:#FFC76C;"));
    blueScoreLB->setStyleSheet(QStringLiteral("color:#84C0EB;"));
    yellowScoreLB->setAlignment(Qt::AlignCenter);
    blueScoreLB->setAlignment(Qt::AlignCenter);
    yellowScoreAddBtn = makeButton("yellowScoreAddBtn", QStringLiteral("+"));
    yellowScoreMinusBtn = makeButton("yellowScoreMinusBtn", QStringLiteral("-"));
    blueScoreAddBtn = makeButton("blueScoreAddBtn", QStringLiteral("+"));
    blueScoreMinusBtn = makeButton("blueScoreMinusBtn", QStringLiteral("-"));
    // Each score label spans two columns above its + and - buttons, with the colon alone in column
    // 2.
    sg->addWidget(yellowScoreLB, 0, 0, 1, 2);
    sg->addWidget(makeLabel("scoreColonLB", QStringLiteral(":")), 0, 2);
    sg->addWidget(blueScoreLB, 0, 3, 1, 2);
    sg->addWidget(yellowScoreAddBtn, 1, 0);
    sg->addWidget(yellowScoreMinusBtn, 1, 1);
    sg->addWidget(blueScoreAddBtn, 1, 3);
    sg->addWidget(blueScoreMinusBtn, 1, 4);
    gameLay->addWidget(scoreGB, 2);
    gameLay->addWidget(buildTeamGroup(false), 3);
    return gamePage;
}

// The training script, its run and its transfer to the formal scripts.
QWidget* RefereePageLayout::buildTrainPage()
{
    auto* trainPage = new QWidget;
    auto* tl = new QGridLayout(trainPage);
    tl->setContentsMargins(0, 0, 0, 0);
    teamPicLB = makeLabel("teamPicLB", QString());
    teamLB = makeLabel("teamLB", QString());
    strategyTypeLB = makeLabel("strategyTypeLB", QString());
    scriptNameLB = makeLabel("scriptNameLB", QString());
    modTimeLB = makeLabel("modTimeLB", QString());
    descEdit = new QTextEdit;
    descEdit->setObjectName(QStringLiteral("descEdit"));
    // The script description is shown read-only and limited to 60 pixels high.
    descEdit->setReadOnly(true);
    descEdit->setMaximumHeight(60);
    trainStartBtn = makeButton("trainStartBtn", QString());
    trainStopBtn = makeButton("trainStopBtn", QString());
    trainXPosDoubleSpinBox = makeCmBox("trainXPosDoubleSpinBox", 1000);
    trainYPosDoubleSpinBox = makeCmBox("trainYPosDoubleSpinBox", 1000);
    transferToFormalBtn = makeButton("transferToFormalBtn", QString());
    transferResultLB = makeLabel("transferResultLB", QString());
    transferResultPic = makeLabel("transferResultPic", QString());
    // The success picture is loaded now but stays hidden until the page shows a transfer result.
    transferResultPic->setPixmap(QPixmap(QStringLiteral(":/Pitchwright3/Resources/success.png")));
    transferResultPic->hide();
    auto* teamRow = new QHBoxLayout;
    teamRow->addWidget(teamPicLB);
    teamRow->addWidget(teamLB);
    teamRow->addStretch();
    // Grid layout: the team row spans all four columns. Then come the script details, the
    // description, the run buttons with the X/Y boxes, and the transfer button with its result.
    tl->addLayout(teamRow, 0, 0, 1, 4);
    tl->addWidget(strategyTypeLB, 1, 0);
    tl->addWidget(scriptNameLB, 1, 1);
    tl->addWidget(modTimeLB, 1, 2, 1, 2);
    tl->addWidget(descEdit, 2, 0, 1, 4);
    tl->addWidget(trainStartBtn, 3, 0);
    tl->addWidget(trainStopBtn, 3, 1);
    tl->addWidget(trainXPosDoubleSpinBox, 3, 2);
    tl->addWidget(trainYPosDoubleSpinBox, 3, 3);
    tl->addWidget(transferToFormalBtn, 4, 0, 1, 2);
    tl->addWidget(transferResultLB, 4, 2);
    tl->addWidget(transferResultPic, 4, 3);
    return trainPage;
}

// Robot information and log, obstacle robots beside them.
void RefereePageLayout::buildInfo(QWidget* page, QVBoxLayout* right)
{
    auto* infoRow = new QHBoxLayout;
    infoGB = new QGroupBox(page);
    infoGB->setObjectName(QStringLiteral("infoGB"));
    auto* infoLay = new QVBoxLayout(infoGB);
    infoLay->setContentsMargins(2, 2, 2, 2);
    infoTabs = new QTabWidget(infoGB);
    // Four columns, matching the four header labels in retranslate. The first two have fixed
    // widths of 60 and 80 pixels, and the last one stretches.
    infoTable = new QTableWidget(0, 4);
    infoTable->setObjectName(QStringLiteral("infoTable"));
    infoTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    infoTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    infoTable->setColumnWidth(0, 60);
    infoTable->setColumnWidth(1, 80);
    infoTable->horizontalHeader()->setStretchLastSection(true);
    infoTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    infoTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    infoTable->verticalHeader()->setDefaultSectionSize(20);
    // Three columns, matching the CMD/SCRIPT/STATUS labels. The middle and last columns stretch,
    // and the first is 130 pixels wide.
    logTable = new QTableWidget(0, 3);
    logTable->setObjectName(QStringLiteral("logTable"));
    logTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    logTable->horizontalHeader()->setStretchLastSection(true);
    logTable->setColumnWidth(0, 130);
    logTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    logTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    logTable->verticalHeader()->setDefaultSectionSize(20);
    logTable->verticalHeader()->hide();
    infoTabs->addTab(infoTable, QString());
    infoTabs->addTab(logTable, QString());
    infoLay->addWidget(infoTabs);
    infoRow->addWidget(infoGB, 4);
    pileColumn = new QWidget(page);
    auto* piles = new QVBoxLayout(pileColumn);
    piles->setContentsMargins(0, 0, 0, 0);
    yellowPileBox = new QGroupBox(pileColumn);
    yellowPileBox->setObjectName(QStringLiteral("yellowPileBox"));
    bluePileBox = new QGroupBox(pileColumn);
    bluePileBox->setObjectName(QStringLiteral("bluePileBox"));
    // The flag chooses the blue icon, so the yellow box is built with false and the blue box with
    // true.
    buildPileBox(yellowPileBox, false);
    buildPileBox(bluePileBox, true);
    piles->addWidget(yellowPileBox);
    piles->addWidget(bluePileBox);
    piles->addStretch();
    infoRow->addWidget(pileColumn, 1);
    right->addLayout(infoRow, 1);
}

void RefereePageLayout::buildPileBox(QGroupBox* box, bool blue)
{
    auto* lay = new QGridLayout(box);
    lay->setSpacing(3);
    const QIcon icon(blue ? QStringLiteral(":/Pitchwright3/Resources/carBlue.png")
                          : QStringLiteral(":/Pitchwright3/Resources/carYellow.png"));
    // Six checkable buttons per box, numbered 1 to 6, with object names such as "bluePile4Btn".
    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(QString::number(n), box);
        b->setObjectName(QStringLiteral("%1Pile%2Btn").arg(blue ? "blue" : "yellow").arg(n));
        b->setCheckable(true);
        b->setFixedSize(33, 28);
        QFont f = b->font();
        f.setPixelSize(16);
        b->setFont(f);
        b->setIcon(icon);
        b->setFocusPolicy(Qt::NoFocus);
        // Numbers map to a grid of two rows and three columns. For example, n = 4 gives row 1,
        // column 0, and n = 6 gives row 1, column 2.
        lay->addWidget(b, (n - 1) / 3, (n - 1) % 3);
    }
}

// Recording, playback, data switch and exit, under the stage clock.
void RefereePageLayout::buildRecordRow(QWidget* page, QGridLayout* stateLay)
{
    auto* bottom = new QHBoxLayout;
    dataTB = new QToolButton(page);
    dataTB->setObjectName(QStringLiteral("dataTB"));
    dataTB->setCheckable(true);
    // DATA starts disabled and REC starts hidden. Both are created here and left to the page to
    // enable or show.
    dataTB->setEnabled(false);
    recTB = new QToolButton(page);
    recTB->setObjectName(QStringLiteral("recTB"));
    recTB->setCheckable(true);
    recTB->hide();
    playbackBtn = makeButton("playbackBtn", QString());
    playbackBtn->setCheckable(true);
    recordStateLB = makeLabel("recordStateLB", QString());
    recordStateLB->setStyleSheet(QStringLiteral("color:#F05050;"));
    recordStateLB->setWordWrap(true);
    exitPB = makeButton("exitPB", QString());
    exitPB->setMinimumSize(110, 36);
    // The casts give the initializer list a single element type, because the widgets are a mix of
    // QToolButton and QPushButton.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(dataTB), static_cast<QAbstractButton*>(recTB),
                               static_cast<QAbstractButton*>(playbackBtn)})
        b->setMinimumHeight(36);
    bottom->addWidget(dataTB);
    bottom->addWidget(recTB);
    bottom->addWidget(playbackBtn);
    bottom->addStretch(1);
    bottom->addWidget(exitPB);
    // The record buttons and EXIT take row 0, columns 4 to 6, beside the clock.
    stateLay->addLayout(bottom, 0, 4, 1, 3);
    // Rows 2 to 6 each hold one message label or the player bar, each spanning all seven columns
    // and each hidden until needed. Their order fixes where each one appears.
    stateLay->addWidget(recordStateLB, 2, 0, 1, 7);
    recordStateLB->hide();
    playbackStateLB = makeLabel("playbackStateLB", QString());
    playbackStateLB->setStyleSheet(QStringLiteral("color:#5eb0e9;"));
    stateLay->addWidget(playbackStateLB, 3, 0, 1, 7);
    playbackStateLB->hide();
    playerBar = new PlayerBar(page);
    playerBar->setObjectName(QStringLiteral("playerBar"));
    stateLay->addWidget(playerBar, 4, 0, 1, 7);
    playerBar->hide();
    simulatorStateLB = makeLabel("simulatorStateLB", QString());
    simulatorStateLB->setStyleSheet(QStringLiteral("color:#F0B040;"));
    simulatorStateLB->setWordWrap(true);
    stateLay->addWidget(simulatorStateLB, 5, 0, 1, 7);
    simulatorStateLB->hide();
    journalStateLB = makeLabel("journalStateLB", QString());
    journalStateLB->setStyleSheet(QStringLiteral("color:#F05050;"));
    journalStateLB->setWordWrap(true);
    stateLay->addWidget(journalStateLB, 6, 0, 1, 7);
    journalStateLB->hide();
}
