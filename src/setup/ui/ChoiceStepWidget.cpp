/*
 * Provides the shared base of the picture steps: a fixed-size scene and a frameless view that
 * shows the field picture, plus a pair of ChoiceButtons of which only one is chosen at a time. The
 * widget also passes language changes on to the buttons in its scene. chosenButton, clearChoice
 * and choose skip empty slots, so they have effect only after addChoicePair has filled the pair.
 */
#include "setup/ui/ChoiceStepWidget.h"

#include "widgets/ShadowDialog.h"
#include "setup/ui/ChoiceButton.h"

#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QVBoxLayout>

QGraphicsView* makeFieldPictureView(QGraphicsScene* scene, QWidget* parent)
{
    // The picture gets z -1, so the buttons added later always draw above it.
    auto* ground = scene->addPixmap(QPixmap(":/Pitchwright3/Resources/ground.png"));
    ground->setPos(99, 65);
    ground->setZValue(-1);
    auto* view = new QGraphicsView(scene, parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The view gets exactly the scene's size, with scroll bars off, so the whole scene shows
    // without scrolling.
    view->setFixedSize(scene->sceneRect().size().toSize());
    view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return view;
}

ChoiceStepWidget::ChoiceStepWidget(QWidget* parent) : SubPageWidget(parent)
{
    m_scene = new QGraphicsScene(0, 0, kSceneWidth, kSceneHeight, this);
    m_view = makeFieldPictureView(m_scene, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void ChoiceStepWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Scene items get no LanguageChange event, so every button in the scene is told to
        // retranslate here.
        for (QGraphicsItem* item : m_scene->items()) {
            if (auto* b = dynamic_cast<ChoiceButton*>(item)) b->retranslate();
            else if (auto* e = dynamic_cast<ChangeEndsButton*>(item)) e->retranslate();
        }
    }
    SubPageWidget::changeEvent(event);
}

void ChoiceStepWidget::showMessage(const QString& text) { ShadowDialog(text, window(), 0).exec(); }

void ChoiceStepWidget::addChoicePair(ChoiceButton* upper, ChoiceButton* lower,
                                     const std::function<void(ChoiceButton*)>& onChosen)
{
    m_pair[0] = upper;
    m_pair[1] = lower;
    upper->setPos(upperPlace());
    lower->setPos(lowerPlace());
    for (ChoiceButton* b : m_pair) {
        m_scene->addItem(b);
        // The base button has already made b chosen before pressed fires; this loop clears the
        // other button, and onChosen then runs.
        connect(b, &ChoiceButton::pressed, this, [this, b, onChosen] {
            for (ChoiceButton* other : m_pair) other->setChosen(other == b);
            onChosen(b);
        });
    }
}

ChoiceButton* ChoiceStepWidget::chosenButton() const
{
    for (ChoiceButton* b : m_pair)
        if (b && b->chosen()) return b;
    return nullptr;
}

void ChoiceStepWidget::clearChoice()
{
    for (ChoiceButton* b : m_pair)
        if (b) b->setChosen(false);
}

void ChoiceStepWidget::choose(ChoiceButton* button)
{
    // Same effect as a press on the chosen state, but no pressed signal is emitted and onChosen
    // does not run.
    for (ChoiceButton* b : m_pair)
        if (b) b->setChosen(b == button);
}
