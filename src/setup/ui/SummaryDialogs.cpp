#include "setup/ui/SummaryDialogs.h"

#include "settings/Config.h"
#include "widgets/DialogPanel.h"
#include "settings/TeamConfig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString res(const QString& name) { return QStringLiteral(":/Pitchwright3/Resources/") + name; }

int playerCount(int colour)
{
    const TeamConfig* team = Config::instance()->teamConfig(colour);
    return team ? int(team->players().size()) : 0;
}

} // namespace

ConfigSummaryDialog::ConfigSummaryDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setFixedSize(560, 380);

    QVBoxLayout* layout = addDialogPanel(this, QMargins(24, 14, 24, 22));
    QWidget* body = layout->parentWidget();

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(tr("MATCH SET-UP"), body);
    title->setObjectName("summaryTitleLB");
    m_closeBtn = new QPushButton(body);
    m_closeBtn->setObjectName("closeBtn");
    m_closeBtn->setFixedSize(28, 28);
    m_closeBtn->setIcon(QIcon(res("btn_close.png")));
    m_closeBtn->setFlat(true);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(m_closeBtn);
    layout->addLayout(top);
    layout->addSpacing(16);

    m_rows = new QGridLayout;
    m_rows->setHorizontalSpacing(14);
    m_rows->setVerticalSpacing(14);
    layout->addLayout(m_rows);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    m_resetBtn = new QPushButton(tr("Reset"), body);
    m_resetBtn->setObjectName("resetBtn");
    m_okBtn = new QPushButton(tr("OK"), body);
    m_okBtn->setObjectName("okBtn");
    m_okBtn->setDefault(true);
    for (QPushButton* b : {m_resetBtn, m_okBtn}) {
        b->setMinimumSize(120, 40);
        buttons->addWidget(b);
    }
    buttons->insertStretch(0, 1);
    layout->addLayout(buttons);

    connect(m_okBtn, &QPushButton::clicked, this, &ConfigSummaryDialog::onOkPress);
    connect(m_resetBtn, &QPushButton::clicked, this, &ConfigSummaryDialog::onResetPress);
    connect(m_closeBtn, &QPushButton::clicked, this, &ConfigSummaryDialog::onExitPress);
}

QLabel* ConfigSummaryDialog::addRow(const QString& name, const QString& picture, const QString& text, int row,
                                    int column, bool greyed)
{
    QWidget* body = m_okBtn->parentWidget();
    auto* icon = new QLabel(body);
    icon->setFixedSize(24, 24);
    if (!picture.isEmpty())
        icon->setPixmap(QIcon(res(picture)).pixmap(QSize(24, 24), greyed ? QIcon::Disabled : QIcon::Normal));
    auto* label = new QLabel(text, body);
    label->setObjectName(name);
    label->setProperty("summaryRow", true);
    m_rows->addWidget(icon, row, column * 2);
    m_rows->addWidget(label, row, column * 2 + 1);
    return label;
}

QString ConfigSummaryDialog::rowText(const QString& name) const
{
    const QLabel* l = findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

void ConfigSummaryDialog::onOkPress()
{
    emit readyToGo();
    close();
}

void ConfigSummaryDialog::onResetPress()
{
    emit backToStart();
    close();
}

void ConfigSummaryDialog::onExitPress() { close(); }

// ---------------------------------------------------------------- one team

showConfigDlg::showConfigDlg(QWidget* parent) : ConfigSummaryDialog(parent)
{
    setObjectName("showConfigDlg");
    const MatchSetup& s = Config::instance()->matchSetup();
    const bool training = s.mode == 1;
    addRow("modeLB", training ? "train_small.png" : "game_small.png", training ? tr("TRAIN MODE") : tr("GAME MODE"), 0);

    const auto side = [](int v) { return v == 2 ? tr("RIGHT") : tr("LEFT"); };
    QString team;
    QString teamPicture;
    if (s.teams == 3) {
        team = tr("BOTH") + " " + (s.yellowSide == 2 ? tr("YellowRight, BlueLeft") : tr("YellowLeft, BlueRight"));
        teamPicture = "teamYellowTiny.png";
    } else if (s.teams == 2) {
        team = tr("TEAM BLUE ") + side(s.blueSide);
        teamPicture = "teamBlueTiny.png";
    } else {
        team = tr("TEAM YELLOW ") + side(s.yellowSide);
        teamPicture = "teamYellowTiny.png";
    }
    addRow("teamLB", teamPicture, team, 1);

    const QString players = s.teams == 3
                                ? tr("Yellow %1 players, Blue %2 players").arg(playerCount(0)).arg(playerCount(1))
                                : tr("%1 players").arg(playerCount(s.teams == 2 ? 1 : 0));
    addRow("playersLB", "players_small.png", players, 2);

    const QString label = training ? tr("SCRIPT") : tr("PACKAGE");
    const QString script = s.teams == 3 ? tr("%1:%2,%3").arg(label, s.yellowName, s.blueName)
                                        : tr("%1:\n%2").arg(label, s.teams == 2 ? s.blueName : s.yellowName);
    addRow("scriptLB", "lua_hover.png", script, 3);

    if (s.envir == 2) {
        addRow("envLB", "real_selected_small.png", tr("FIELD"), 4);
        const bool connected = s.connectChecked != 0;
        addRow("connectLB", "success.png", connected ? tr("Connected") : tr("Disconnectted"), 5, 0, !connected);
    } else {
        addRow("envLB", "simu_selected_small.png", tr("SIMU"), 4);
    }
    rows()->setColumnStretch(1, 1);
    rows()->setRowStretch(6, 1);
}

// ---------------------------------------------------------------- both teams

ShowBothConfigDlg::ShowBothConfigDlg(QWidget* parent) : ConfigSummaryDialog(parent)
{
    setObjectName("ShowBothConfigDlg");
    const MatchSetup& s = Config::instance()->matchSetup();
    const bool training = s.mode == 1;
    addRow("modeLB", training ? "train_small.png" : "game_small.png", training ? tr("TRAIN MODE") : tr("GAME MODE"), 0);
    addRow("envLB", s.envir == 1 ? "simu_selected_small.png" : "real_selected_small.png",
           s.envir == 1 ? tr("SIMU") : tr("REAL"), 0, 1);
    addRow("labelLB", "lua_hover.png", training ? tr("SCRIPT") : tr("PACKAGE"), 1);

    // Each team's column stands on its side of the field.
    const bool yellowRight = s.yellowSide == 2;
    const int yellowColumn = yellowRight ? 1 : 0;
    const int blueColumn = 1 - yellowColumn;
    addRow("yellowSideLB", "teamYellowTiny.png", tr("YELLOW ") + (yellowRight ? tr("RIGHT") : tr("LEFT")), 2,
           yellowColumn);
    addRow("blueSideLB", "teamBlueTiny.png", tr("BLUE ") + (yellowRight ? tr("LEFT") : tr("RIGHT")), 2, blueColumn);
    addRow("yellowPlayersLB", "players_small.png", tr("%1 players").arg(playerCount(0)), 3, yellowColumn);
    addRow("bluePlayersLB", "players_small.png", tr("%1 players").arg(playerCount(1)), 3, blueColumn);
    addRow("yellowNameLB", "lua_hover.png", s.yellowName, 4, yellowColumn);
    addRow("blueNameLB", "lua_hover.png", s.blueName, 4, blueColumn);
    rows()->setColumnStretch(1, 1);
    rows()->setColumnStretch(3, 1);
    rows()->setRowStretch(5, 1);
}
