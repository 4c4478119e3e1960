#pragma once

#include "settings/Types.h"
#include "setup/ui/SubPageWidget.h"

#include <QList>

class NumberChoiceWidget;
class QGraphicsScene;
class QGraphicsView;
class playerItem;

// Step 4: the players of each chosen colour, mirrored as markers on the
// field picture.
class SelectNumberWidget : public SubPageWidget
{
    Q_OBJECT
public:
    explicit SelectNumberWidget(QWidget* parent = nullptr);

    NumberChoiceWidget* choseNumberWidget() const { return m_chose; }
    QGraphicsView* view() const { return m_view; }
    // Marker of a roster row, or nullptr while the colour does not play.
    playerItem* marker(TeamColor colour, int row) const;
    // The rosters of the store's set-up with the match's players ticked,
    // instead of the role files' (a match that was played).
    void showStoredPlayers();

public slots:
    bool checkPage() override;
    void enterPage() override;
    void resetPage() override;
    void onPlayerSelect(TeamColor colour, int row, bool on);
    void onNumberChange(TeamColor colour, int row, int number);

private:
    void rebuild();
    void placeMarkers(TeamColor colour, int side);
    void removeMarkers();

    NumberChoiceWidget* m_chose = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QList<playerItem*> m_markers[2];
};
