/*
 * Base for the choice pages: a fixed-size scene with a ground picture behind whatever subclasses
 * add, shown in a frameless, transparent view that fills the widget.
 */
#include "match/ChoiceStepWidget.h"

#include "app/ShadowDialog.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QVBoxLayout>

// The ground sits at z -1, so items added at the default z of 0 draw over it; the view is fixed to
// the scene rect, so nothing scrolls.
QGraphicsView* makeFieldPictureView(QGraphicsScene* scene, QWidget* parent)
{
    auto* ground = scene->addPixmap(QPixmap(":/Pitchwright3/Resources/ground.png"));
    ground->setPos(99, 65);
    ground->setZValue(-1);
    auto* view = new QGraphicsView(scene, parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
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

void ChoiceStepWidget::showMessage(const QString& text)
{
    // exec() blocks until the dialog is closed.
    ShadowDialog(text, window(), 0).exec();
}
