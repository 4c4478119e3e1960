/*
 * Puts the rosters of NumberChoiceWidget beside a field picture and keeps one hidden playerItem
 * marker per roster row for each playing colour. Roster signals drive the markers: ticking a row
 * shows its marker, and a number change renumbers it. Each enterPage or showStoredPlayers call
 * rebuilds rosters and markers from MatchSetup, then fills the rosters from the role files or from
 * the stored player tables.
 */
#include "setup/ui/SelectNumberWidget.h"

#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "base/Logger.h"
#include "setup/ui/ChoiceStepWidget.h"
#include "setup/ui/NumberChoiceWidget.h"
#include "setup/ui/MemberSubWidget.h"
#include "setup/ui/PlayerItem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>

namespace {

// Marker places of roster rows 0..5 on the left and on the right half.
const QPointF kLeft[] = {{150, 150}, {200, 150}, {250, 150}, {150, 290}, {200, 290}, {250, 290}};
// Side 2 selects kRight and any other side kLeft; roster row i sits at entry i.
const QPointF kRight[] = {{400, 150}, {450, 150}, {500, 150}, {400, 290}, {450, 290}, {500, 290}};

} // namespace

SelectNumberWidget::SelectNumberWidget(QWidget* parent) : SubPageWidget(parent)
{
    setObjectName("selectNumberWidget");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_chose = new NumberChoiceWidget(this);
    m_scene = new QGraphicsScene(0, 0, 620, 410, this);
    m_view = makeFieldPictureView(m_scene, this);
    layout->addWidget(m_chose, 1);
    layout->addWidget(m_view);
}

playerItem* SelectNumberWidget::marker(TeamColor colour, int row) const
{
    // QList::value gives nullptr for a row without a marker, including every row of a colour that
    // does not play.
    return m_markers[colour].value(row, nullptr);
}

void SelectNumberWidget::placeMarkers(TeamColor colour, int side)
{
    const QPointF* places = side == 2 ? kRight : kLeft;
    for (int row = 0; row < 6; ++row) {
        auto* m = new playerItem(colour);
        m->setPos(places[row]);
        // Markers sit above scene items with a lower Z value and stay hidden until their row is
        // ticked.
        m->setZValue(10);
        m->hide();
        m_scene->addItem(m);
        m_markers[colour] << m;
    }
}

void SelectNumberWidget::removeMarkers()
{
    for (QList<playerItem*>& list : m_markers) {
        qDeleteAll(list);
        list.clear();
    }
}

void SelectNumberWidget::rebuild()
{
    const MatchSetup& s = Config::instance()->matchSetup();
    // Markers go first since the rosters they mirror are replaced; the new rosters are fresh
    // objects, so their signals are connected once per rebuild.
    removeMarkers();
    // envir 2 turns on the real-field number range.
    m_chose->rebuild(s.teams, s.envir == 2);
    for (TeamColor colour : {YELLOW, BLUE}) {
        MemberSubWidget* roster = m_chose->roster(colour);
        if (!roster) continue;
        placeMarkers(colour, colour == YELLOW ? s.yellowSide : s.blueSide);
        connect(roster, &MemberSubWidget::playerSelect, this, &SelectNumberWidget::onPlayerSelect);
        connect(roster, &MemberSubWidget::numberChange, this, &SelectNumberWidget::onNumberChange);
    }
}

void SelectNumberWidget::enterPage()
{
    rebuild();
    for (TeamColor colour : {YELLOW, BLUE})
        if (MemberSubWidget* roster = m_chose->roster(colour)) roster->readChosenMember();
}

void SelectNumberWidget::showStoredPlayers()
{
    rebuild();
    const Config* cfg = Config::instance();
    for (TeamColor colour : {YELLOW, BLUE}) {
        MemberSubWidget* roster = m_chose->roster(colour);
        const TeamConfig* team = cfg->teamConfig(colour);
        if (roster && team) roster->showPlayers(team->players());
    }
}

void SelectNumberWidget::resetPage() { removeMarkers(); }

void SelectNumberWidget::onPlayerSelect(TeamColor colour, int row, bool on)
{
    if (playerItem* m = marker(colour, row)) m->setVisible(on);
}

void SelectNumberWidget::onNumberChange(TeamColor colour, int row, int number)
{
    if (playerItem* m = marker(colour, row)) m->setNumber(number);
}

bool SelectNumberWidget::checkPage()
{
    const int teams = Config::instance()->matchSetup().teams;
    if (teams == 0) {
        PW_LOG_HERE(LOG_ERROR, "choseteam is 0, should not get here.\n");
        return false;
    }
    for (TeamColor colour : {YELLOW, BLUE}) {
        // Colours are checked yellow first, and the first failing roster stops the check.
        if (teams != 3 && teams != colour + 1) continue;
        MemberSubWidget* roster = m_chose->roster(colour);
        if (!roster) return false;
        // The operator sees the roster the message is about.
        m_chose->showRoster(colour);
        if (!roster->checkRoster()) return false;
    }
    return true;
}
