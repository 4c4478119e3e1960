/*
 * Draws the small goal pictures and builds the modal summary dialogs shown before a start.
 * ConfigSummaryDialog lays out a titled panel with a close button, a grid of icon-and-text rows,
 * and Reset / OK buttons that emit backToStart or readyToGo before closing. showConfigDlg fills
 * the grid for one team, or a compact view of both, and ShowBothConfigDlg puts yellow and blue
 * side by side; both read the stored MatchSetup and the team player tables when they are
 * constructed.
 */
#include "setup/ui/SummaryDialogs.h"

#include "settings/Config.h"
#include "widgets/DialogPanel.h"
#include "settings/TeamConfig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString res(const QString& name) { return QStringLiteral(":/Pitchwright3/Resources/") + name; }

// These are the same two colours the number step's tab buttons use when checked.
const QColor kYellow(0xFF, 0xC7, 0x6C);
const QColor kBlue(0x84, 0xC0, 0xEB);

// One team's goal in its colour, the other one plain.
QPixmap goalPicture(const QColor& team, bool top)
{
    // An invalid QColor leaves that half and goal untinted, so only the given team is coloured, at
    // the top when top is true.
    return top ? defendedGoalPicture(team, QColor()) : defendedGoalPicture(QColor(), team);
}

// Counts the colour's stored player table; gives 0 when Config has no table for it.
int playerCount(int colour)
{
    const TeamConfig* team = Config::instance()->teamConfig(colour);
    return team ? int(team->players().size()) : 0;
}

} // namespace

// Side 1 is the top goal; any other side value means the bottom goal.
bool defendsTopGoal(int side) { return side == 1; }

QPixmap defendedGoalPicture(const QColor& topTeam, const QColor& bottomTeam)
{
    // 16 x 24 points, drawn at twice the resolution for sharp lines.
    constexpr int kScale = 2;
    // The pixmap is 32 by 48 pixels at a device pixel ratio of 2, so it lays out as 16 by 24, and
    // all coordinates below are in those logical units.
    QPixmap pm(16 * kScale, 24 * kScale);
    pm.setDevicePixelRatio(kScale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The field leaves room for the goal mouths: its top half spans y 2.5 to 12 and its bottom
    // half 12 to 21.5.
    const QRectF field(1.5, 2.5, 13, 19);
    p.fillRect(field, QColor(22, 92, 46));
    const QColor line(235, 240, 235);
    for (bool top : {true, false}) {
        const QColor team = top ? topTeam : bottomTeam;
        // A team's half lightly, its goal mouth strongly; a goal nobody
        // defends in this set-up stays white.
        const QRectF half(field.left(), top ? field.top() : field.center().y(), field.width(), field.height() / 2);
        if (team.isValid()) {
            QColor tint = team;
            tint.setAlpha(140);
            p.fillRect(half, tint);
        }
        // Goal mouths are 8 wide and centred on the 16-unit width, x 4 to 12, directly above and
        // below the field.
        p.fillRect(QRectF(4, top ? 0.5 : 21.5, 8, 2), team.isValid() ? team : line);
    }
    // Outline and halfway line are drawn after the fills so the tints do not cover them.
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(field);
    p.drawLine(QPointF(field.left(), field.center().y()), QPointF(field.right(), field.center().y()));
    return pm;
}

ConfigSummaryDialog::ConfigSummaryDialog(QWidget* parent) : QDialog(parent)
{
    // No window frame and a see-through background around the panel.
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

    // Rows enter this grid through addRow, each logical column taking two grid columns: an icon
    // and its text.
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
    // An empty picture name leaves the icon cell blank; greyed draws the icon in QIcon's Disabled
    // mode, as the disconnected radio row does.
    return addRow(name,
                  picture.isEmpty()
                      ? QPixmap()
                      : QIcon(res(picture)).pixmap(QSize(24, 24), greyed ? QIcon::Disabled : QIcon::Normal),
                  text, row, column);
}

QLabel* ConfigSummaryDialog::addRow(const QString& name, const QPixmap& picture, const QString& text, int row,
                                    int column)
{
    // Labels are parented to the body through OK's parent, so m_okBtn must exist before any row is
    // added; the constructor creates it before subclasses add rows.
    QWidget* body = m_okBtn->parentWidget();
    auto* icon = new QLabel(body);
    icon->setObjectName(name + QStringLiteral("Picture"));
    icon->setFixedSize(24, 24);
    icon->setAlignment(Qt::AlignCenter);
    if (!picture.isNull()) icon->setPixmap(picture);
    auto* label = new QLabel(text, body);
    label->setObjectName(name);
    label->setProperty("summaryRow", true);
    // Logical column 0 uses grid columns 0 and 1 and column 1 uses 2 and 3, which is why
    // subclasses stretch grid columns 1 and 3.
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

    // Said as the field monitor shows it: which goal each team defends.
    const bool yellowTop = defendsTopGoal(s.yellowSide);
    const bool blueTop = defendsTopGoal(s.blueSide);
    // teams 3 shows both colours in one picture, 2 blue alone, and any other value yellow alone.
    if (s.teams == 3) {
        addRow("teamLB", yellowTop ? defendedGoalPicture(kYellow, kBlue) : defendedGoalPicture(kBlue, kYellow),
               yellowTop ? tr("BOTH: YELLOW DEFENDS THE TOP GOAL, BLUE THE BOTTOM GOAL")
                         : tr("BOTH: YELLOW DEFENDS THE BOTTOM GOAL, BLUE THE TOP GOAL"),
               1);
    } else if (s.teams == 2) {
        addRow("teamLB", goalPicture(kBlue, blueTop),
               blueTop ? tr("TEAM BLUE DEFENDS THE TOP GOAL") : tr("TEAM BLUE DEFENDS THE BOTTOM GOAL"), 1);
    } else {
        addRow("teamLB", goalPicture(kYellow, yellowTop),
               yellowTop ? tr("TEAM YELLOW DEFENDS THE TOP GOAL") : tr("TEAM YELLOW DEFENDS THE BOTTOM GOAL"), 1);
    }

    const QString players = s.teams == 3
                                ? tr("Yellow %1 players, Blue %2 players").arg(playerCount(0)).arg(playerCount(1))
                                : tr("%1 players").arg(playerCount(s.teams == 2 ? 1 : 0));
    addRow("playersLB", "players_small.png", players, 2);

    const QString label = training ? tr("SCRIPT") : tr("PACKAGE");
    // With both teams the package names share one line; a single team's name goes on its own line.
    const QString script = s.teams == 3 ? tr("%1:%2,%3").arg(label, s.yellowName, s.blueName)
                                        : tr("%1:\n%2").arg(label, s.teams == 2 ? s.blueName : s.yellowName);
    addRow("scriptLB", "lua_hover.png", script, 3);

    // envir 2 is the real field, which adds a connection row whose icon is greyed while
    // connectChecked is 0.
    if (s.envir == 2) {
        addRow("envLB", "real_selected_small.png", tr("FIELD"), 4);
        const bool connected = s.connectChecked != 0;
        addRow("connectLB", "success.png", connected ? tr("Connected") : tr("Disconnectted"), 5, 0, !connected);
    } else {
        addRow("envLB", "simu_selected_small.png", tr("SIMU"), 4);
    }
    if (QLabel* team = findChild<QLabel*>(QStringLiteral("teamLB"))) team->setWordWrap(true);
    // Grid column 1 holds the texts, so it takes the spare width; row 6 stretches so the rows
    // above stay at the top.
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
    // envir 1 shows SIMU and any other value REAL; this row sits in row 0's second logical column.
    addRow("envLB", s.envir == 1 ? "simu_selected_small.png" : "real_selected_small.png",
           s.envir == 1 ? tr("SIMU") : tr("REAL"), 0, 1);
    addRow("labelLB", "lua_hover.png", training ? tr("SCRIPT") : tr("PACKAGE"), 1);

    // Yellow's column, then blue's; each says which goal the team defends
    // as the field monitor shows it.
    const int yellowColumn = 0;
    const int blueColumn = 1;
    const bool yellowTop = defendsTopGoal(s.yellowSide);
    const bool blueTop = defendsTopGoal(s.blueSide);
    // Half the width each: the words wrap rather than being cut.
    addRow("yellowSideLB", goalPicture(kYellow, yellowTop),
           yellowTop ? tr("YELLOW DEFENDS THE TOP GOAL") : tr("YELLOW DEFENDS THE BOTTOM GOAL"), 2, yellowColumn)
        ->setWordWrap(true);
    addRow("blueSideLB", goalPicture(kBlue, blueTop),
           blueTop ? tr("BLUE DEFENDS THE TOP GOAL") : tr("BLUE DEFENDS THE BOTTOM GOAL"), 2, blueColumn)
        ->setWordWrap(true);
    addRow("yellowPlayersLB", "players_small.png", tr("%1 players").arg(playerCount(0)), 3, yellowColumn);
    addRow("bluePlayersLB", "players_small.png", tr("%1 players").arg(playerCount(1)), 3, blueColumn);
    addRow("yellowNameLB", "lua_hover.png", s.yellowName, 4, yellowColumn);
    addRow("blueNameLB", "lua_hover.png", s.blueName, 4, blueColumn);
    // Both text columns, grid 1 and 3, share the spare width equally, and row 5 keeps the rows at
    // the top.
    rows()->setColumnStretch(1, 1);
    rows()->setColumnStretch(3, 1);
    rows()->setRowStretch(5, 1);
}
