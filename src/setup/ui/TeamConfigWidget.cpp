/*
 * Drives the team-choice step: two team buttons, a change-ends button and two team pictures share
 * the step's graphics scene, and checking a button slides that colour's picture onto its half
 * while unchecking slides it out and fades it. m_ends decides through onLeft which half each
 * colour takes, so flipping it moves shown pictures and changes where hidden ones wait. setTeam
 * keeps the button, the stored TeamConfig selection and the yellow/blue signals in step.
 * onTeamChecked reads m_mode and m_envir, which enterPage copies from the stored set-up, and
 * checkPage writes the final choice into the shared MatchSetup.
 */
#include "setup/ui/TeamConfigWidget.h"

#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "setup/ui/ChoiceButton.h"
#include "setup/ui/ImageItem.h"
#include "setup/MatchSetupRules.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

// Where a picture comes from when it slides in, and goes when it leaves.
QPointF outerPlace(bool left) { return left ? QPointF(99, 190) : QPointF(517, 190); }

} // namespace

TeamConfigWidget::TeamConfigWidget(QWidget* parent) : ChoiceStepWidget(parent)
{
    setObjectName("teamConfigWidget");
    m_yellowBtn = new TeamButton(YELLOW);
    m_blueBtn = new TeamButton(BLUE);
    m_yellowBtn->setPos(upperPlace());
    m_blueBtn->setPos(lowerPlace());
    scene()->addItem(m_yellowBtn);
    scene()->addItem(m_blueBtn);

    m_changeEnds = new ChangeEndsButton;
    m_changeEnds->setPos(318, 200);
    scene()->addItem(m_changeEnds);

    m_yellowImage = new ImageItem(QPixmap(":/Pitchwright3/Resources/teamYellowLarge.png"));
    m_blueImage = new ImageItem(QPixmap(":/Pitchwright3/Resources/teamBlueLarge.png"));
    for (ImageItem* image : {m_yellowImage, m_blueImage}) {
        // Pictures start invisible at their outer places and draw above scene items with a lower Z
        // value.
        image->setZValue(99);
        image->setOpacity(0);
        scene()->addItem(image);
    }
    m_yellowImage->setPos(outerPlace(true));
    m_blueImage->setPos(outerPlace(false));

    // The lambdas carry the colour, so one handler serves both buttons.
    connect(m_yellowBtn, &TeamButton::btnChecked, this, [this](bool on) { onTeamChecked(YELLOW, on); });
    connect(m_blueBtn, &TeamButton::btnChecked, this, [this](bool on) { onTeamChecked(BLUE, on); });
    connect(m_changeEnds, &ChangeEndsButton::changeEndsPress, this, &TeamConfigWidget::onChangeEnds);
}

void TeamConfigWidget::animate(ImageItem* image, const QPointF& from, const QPointF& to, qreal opacity)
{
    // The group is a child of the picture, which lets later calls find and stop it;
    // DeleteWhenStopped frees it when it ends or is stopped.
    auto* group = new QParallelAnimationGroup(image);
    auto* move = new QPropertyAnimation(image, "pos", group);
    move->setDuration(kAnimationMs);
    move->setStartValue(from);
    move->setEndValue(to);
    move->setEasingCurve(QEasingCurve::OutCubic);
    auto* fade = new QPropertyAnimation(image, "opacity", group);
    fade->setDuration(kAnimationMs);
    // The fade starts from the current opacity, so an interrupted fade goes on without a jump,
    // while the position restarts at from.
    fade->setStartValue(image->opacity());
    fade->setEndValue(opacity);
    group->addAnimation(move);
    group->addAnimation(fade);
    // A newer animation of the same picture replaces a running one.
    for (QParallelAnimationGroup* old :
         image->findChildren<QParallelAnimationGroup*>(QString(), Qt::FindDirectChildrenOnly))
        if (old != group) old->stop();
    // Stopping the older groups also deletes them, since each was started with DeleteWhenStopped.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TeamConfigWidget::showImage(TeamColor colour)
{
    // Example: yellow with m_ends true is on the left, so it slides from (99,190) to (189,190) and
    // fades to full.
    const bool left = onLeft(colour);
    animate(teamImage(colour), outerPlace(left), left ? leftPlace() : rightPlace(), 1.0);
}

void TeamConfigWidget::hideImage(TeamColor colour)
{
    const bool left = onLeft(colour);
    animate(teamImage(colour), left ? leftPlace() : rightPlace(), outerPlace(left), 0.0);
}

void TeamConfigWidget::setTeam(TeamColor colour, bool on)
{
    TeamButton* button = colour == YELLOW ? m_yellowBtn : m_blueBtn;
    button->setChecked(on);
    // Without a stored TeamConfig for the colour only the button and the signal change.
    if (TeamConfig* team = Config::instance()->teamConfig(colour)) team->setSelected(on);
    if (colour == YELLOW) emit yellowStateChosed(on);
    else emit blueStateChosed(on);
}

void TeamConfigWidget::onTeamChecked(TeamColor colour, bool on)
{
    const TeamColor other = colour == YELLOW ? BLUE : YELLOW;
    // Only mode and environment are filled in; they come from the last enterPage.
    MatchSetup rules;
    rules.mode = m_mode;
    rules.envir = m_envir;
    if (on) {
        showImage(colour);
        TeamButton* otherBtn = other == YELLOW ? m_yellowBtn : m_blueBtn;
        // Under the one-team rule checking a second colour drops the first, and that colour is
        // dropped before the new one is recorded.
        if (MatchSetupRules::oneTeamOnly(rules) && otherBtn->isChecked()) {
            hideImage(other);
            setTeam(other, false);
        }
    } else {
        hideImage(colour);
    }
    setTeam(colour, on);
}

void TeamConfigWidget::onChangeEnds()
{
    // After the flip onLeft returns the opposite half for both colours.
    m_ends = !m_ends;
    for (TeamColor colour : {YELLOW, BLUE}) {
        if (!(colour == YELLOW ? m_yellowBtn : m_blueBtn)->isChecked()) {
            // Off the field: wait beyond the new half's edge.
            teamImage(colour)->setPos(outerPlace(onLeft(colour)));
            continue;
        }
        const bool left = onLeft(colour);
        // Each chosen picture crosses from its old half to the new one; with yellow now on the
        // left it moves from (427,190) to (189,190).
        animate(teamImage(colour), left ? rightPlace() : leftPlace(), left ? leftPlace() : rightPlace(), 1.0);
    }
}

void TeamConfigWidget::enterPage()
{
    const MatchSetup& s = Config::instance()->matchSetup();
    m_mode = s.mode;
    m_envir = s.envir;
}

void TeamConfigWidget::showStoredTeams()
{
    enterPage();
    const MatchSetup& s = Config::instance()->matchSetup();
    // teams holds 1 for yellow, 2 for blue and 3 for both; 0 shows neither.
    const bool yellow = s.teams == 1 || s.teams == 3;
    const bool blue = s.teams == 2 || s.teams == 3;
    // Side 1 is the left of the picture; a side not set keeps yellow there.
    m_ends = yellow ? s.yellowSide != 2 : s.blueSide != 1;
    for (TeamColor colour : {YELLOW, BLUE}) {
        const bool on = colour == YELLOW ? yellow : blue;
        ImageItem* image = teamImage(colour);
        // Running slides are stopped so they cannot move the picture after it is placed directly
        // below.
        for (QParallelAnimationGroup* running :
             image->findChildren<QParallelAnimationGroup*>(QString(), Qt::FindDirectChildrenOnly))
            running->stop();
        const bool left = onLeft(colour);
        image->setPos(on ? (left ? leftPlace() : rightPlace()) : outerPlace(left));
        image->setOpacity(on ? 1.0 : 0.0);
        setTeam(colour, on);
    }
}

bool TeamConfigWidget::checkPage()
{
    const bool yellow = m_yellowBtn->isChecked();
    const bool blue = m_blueBtn->isChecked();
    if (!yellow && !blue) {
        showMessage(tr("No team has been chosen."));
        return false;
    }
    Config* cfg = Config::instance();
    MatchSetup& s = cfg->matchSetup();
    // Only modes 1 and 2 are accepted; anything else leaves the stored teams untouched and keeps
    // the user on this step.
    if (s.mode != 1 && s.mode != 2) {
        qDebug() << "config info error.";
        QMessageBox::information(window(), QStringLiteral("Pitchwright"), tr("Mode Config Error."));
        return false;
    }
    // The chosen colours and m_ends are handed over, and the field geometry is passed along with
    // them.
    MatchSetupRules::applyTeams(s, cfg->fieldGeometry(), yellow, blue, m_ends);
    return true;
}

void TeamConfigWidget::resetPage()
{
    MatchSetup& s = Config::instance()->matchSetup();
    // The stored teams and sides are cleared before the buttons, so the store never keeps a choice
    // the screen no longer shows.
    s.teams = 0;
    s.yellowSide = 0;
    s.blueSide = 0;
    for (TeamColor colour : {YELLOW, BLUE}) {
        // Only checked colours slide out; unchecked pictures already wait outside.
        if ((colour == YELLOW ? m_yellowBtn : m_blueBtn)->isChecked()) hideImage(colour);
        setTeam(colour, false);
    }
}
