#pragma once

#include <QCoreApplication>

class PlayerBar;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGraphicsView;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The referee page's widgets and where they sit: the field monitor on the
// left; stage and clock, match control with M-S mode, the game or training
// controls, robot information and log with the obstacle robots on the right.
// Only what the page looks like: no widget is connected here. The members
// carry the object names the tests find them by.
struct RefereePageLayout {
    // The page's texts keep the page's translation context.
    Q_DECLARE_TR_FUNCTIONS(RefereePage)

public:
    // Builds every widget into page (which gets the layout and the style).
    void build(QWidget* page);
    // Sets the texts in the current language (at build and on a language change).
    void retranslate();

    QGraphicsView* visionMonitorView = nullptr;
    QStackedWidget* stack = nullptr; // 0: game page, 1: training page
    QGroupBox* matchControlGB = nullptr;
    QPushButton *stopControlBtn = nullptr, *startControlBtn = nullptr, *forceStartControlBtn = nullptr,
                *haltControlBtn = nullptr;
    QGroupBox* stateGB = nullptr;
    QPushButton *firstHalfBtn = nullptr, *halfBreakBtn = nullptr, *secondHalfBtn = nullptr, *overtime1Btn = nullptr,
                *overtime2Btn = nullptr, *penaltyShootBtn = nullptr, *overBtn = nullptr;
    QLabel *statusLB = nullptr, *matchRemainTimeLB = nullptr, *msecLB = nullptr;
    QGroupBox *yellowControlGB = nullptr, *blueControlGB = nullptr;
    QPushButton *yellowKickOffBtn = nullptr, *yellowPenaltyBtn = nullptr, *yellowDirectBtn = nullptr,
                *yellowIndirectBtn = nullptr, *yellowRedcardBtn = nullptr, *yellowYellowcardBtn = nullptr,
                *yellowPlaceBtn = nullptr, *yellowTimeoutBtn = nullptr;
    QPushButton *blueKickOffBtn = nullptr, *bluePenaltyBtn = nullptr, *blueDirectBtn = nullptr,
                *blueIndirectBtn = nullptr, *blueRedcardBtn = nullptr, *blueYellowcardBtn = nullptr,
                *bluePlaceBtn = nullptr, *blueTimeoutBtn = nullptr;
    QLabel *yRedcardNumLB = nullptr, *yYellowcardNumLB = nullptr, *bRedcardNumLB = nullptr, *bYellowcardNumLB = nullptr;
    QDoubleSpinBox *yellowBallXDoubleSpinBox = nullptr, *yellowBallYDoubleSpinBox = nullptr,
                   *blueBallXDoubleSpinBox = nullptr, *blueBallYDoubleSpinBox = nullptr;
    QGroupBox* scoreGB = nullptr;
    QPushButton *yellowScoreAddBtn = nullptr, *yellowScoreMinusBtn = nullptr, *blueScoreAddBtn = nullptr,
                *blueScoreMinusBtn = nullptr;
    QLabel *yellowScoreLB = nullptr, *blueScoreLB = nullptr;
    QPushButton *trainStartBtn = nullptr, *trainStopBtn = nullptr, *transferToFormalBtn = nullptr;
    QDoubleSpinBox *trainXPosDoubleSpinBox = nullptr, *trainYPosDoubleSpinBox = nullptr;
    QLabel *strategyTypeLB = nullptr, *scriptNameLB = nullptr, *modTimeLB = nullptr, *teamLB = nullptr,
           *teamPicLB = nullptr, *transferResultLB = nullptr, *transferResultPic = nullptr;
    QTextEdit* descEdit = nullptr;
    QGroupBox *bluePileBox = nullptr, *yellowPileBox = nullptr; // six checkable buttons each
    QWidget* pileColumn = nullptr;
    QCheckBox* bothControl_cb = nullptr;
    QRadioButton *masterRB = nullptr, *slaveRB = nullptr;
    QButtonGroup* msGroup = nullptr; // master 1, slave 2
    QToolButton *dataTB = nullptr, *recTB = nullptr;
    QPushButton *playbackBtn = nullptr, *exitPB = nullptr;
    QLabel *recordStateLB = nullptr, *playbackStateLB = nullptr;
    PlayerBar* playerBar = nullptr;
    QLabel* simulatorStateLB = nullptr;
    QLabel* journalStateLB = nullptr; // the match journal cannot be written
    QGroupBox* infoGB = nullptr;
    QTabWidget* infoTabs = nullptr;
    QTableWidget *infoTable = nullptr, *logTable = nullptr;

private:
    QGridLayout* buildStage(QWidget* page);
    void buildControl(QWidget* page, QVBoxLayout* right);
    QGroupBox* buildTeamGroup(bool yellow);
    QWidget* buildGamePage();
    QWidget* buildTrainPage();
    void buildInfo(QWidget* page, QVBoxLayout* right);
    void buildRecordRow(QWidget* page, QGridLayout* stateLay);
    static void buildPileBox(QGroupBox* box, bool blue);
};
