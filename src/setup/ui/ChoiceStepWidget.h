#pragma once

#include "setup/ui/SubPageWidget.h"

#include <functional>

class ChoiceButton;
class QGraphicsScene;
class QGraphicsView;

// Common ground of the picture steps (mode, environment, teams): a 1095 x 410
// scene with the field picture on the left and the choices on the right.
class ChoiceStepWidget : public SubPageWidget
{
    Q_OBJECT
public:
    static constexpr int kSceneWidth = 1095;
    static constexpr int kSceneHeight = 410;

    explicit ChoiceStepWidget(QWidget* parent = nullptr);

    QGraphicsScene* scene() const { return m_scene; }
    QGraphicsView* view() const { return m_view; }

protected:
    // The scene's buttons take the new language.
    void changeEvent(QEvent* event) override;
    // The two places of the choice buttons.
    static QPointF upperPlace() { return QPointF(733, 133); }
    static QPointF lowerPlace() { return QPointF(733, 261); }
    // Message dialog with one OK button.
    void showMessage(const QString& text);
    // Two buttons at the upper and lower place of which one at a time is
    // chosen; onChosen runs with the one pressed.
    void addChoicePair(ChoiceButton* upper, ChoiceButton* lower, const std::function<void(ChoiceButton*)>& onChosen);
    // The chosen button of the pair, or nullptr.
    ChoiceButton* chosenButton() const;
    void clearChoice();
    // Makes button (one of the pair) the chosen one, as a press would, but
    // without telling anyone.
    void choose(ChoiceButton* button);

private:
    ChoiceButton* m_pair[2] = {nullptr, nullptr};
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
};

// Builds a view of exactly the scene's size, without frame or scroll bars,
// with the field picture at (99, 65).
QGraphicsView* makeFieldPictureView(QGraphicsScene* scene, QWidget* parent);
