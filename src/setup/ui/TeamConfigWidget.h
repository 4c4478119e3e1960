#pragma once

#include "settings/Types.h"
#include "setup/ui/ChoiceStepWidget.h"

#include <QPointF>

class ChangeEndsButton;
class ImageItem;
class QParallelAnimationGroup;
class TeamButton;

// Step 3: which colours play and on which side. Each chosen team's picture
// slides onto its half of the field; the arrows between them change ends.
class TeamConfigWidget : public ChoiceStepWidget
{
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 400;

    explicit TeamConfigWidget(QWidget* parent = nullptr);

    TeamButton* yellowButton() const { return m_yellowBtn; }
    TeamButton* blueButton() const { return m_blueBtn; }
    ChangeEndsButton* changeEndsButton() const { return m_changeEnds; }
    ImageItem* teamImage(TeamColor colour) const { return colour == YELLOW ? m_yellowImage : m_blueImage; }
    // True while yellow is drawn on the left.
    bool yellowOnLeft() const { return m_ends; }
    // Shows the teams and sides of the store's set-up as chosen (no
    // animation), and tells which colours play.
    void showStoredTeams();

    static QPointF leftPlace() { return QPointF(189, 190); }
    static QPointF rightPlace() { return QPointF(427, 190); }

public slots:
    bool checkPage() override;
    void enterPage() override;
    void resetPage() override;
    void onChangeEnds();

signals:
    void yellowStateChosed(bool chosen);
    void blueStateChosed(bool chosen);

private:
    void onTeamChecked(TeamColor colour, bool on);
    void setTeam(TeamColor colour, bool on);
    void showImage(TeamColor colour);
    void hideImage(TeamColor colour);
    void animate(ImageItem* image, const QPointF& from, const QPointF& to, qreal opacity);
    bool onLeft(TeamColor colour) const { return (colour == YELLOW) == m_ends; }

    TeamButton* m_yellowBtn = nullptr;
    TeamButton* m_blueBtn = nullptr;
    ChangeEndsButton* m_changeEnds = nullptr;
    ImageItem* m_yellowImage = nullptr;
    ImageItem* m_blueImage = nullptr;
    bool m_ends = true;
    int m_mode = 0;
    int m_envir = 0;
};
