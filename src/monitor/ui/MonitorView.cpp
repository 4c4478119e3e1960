/*
 * Sets up a graphics view for the field scene and keeps it fitted. fit() resets the transform
 * before turning by -90 degrees, so repeated fits never stack rotations. It then scales the scene
 * rectangle to the widget while keeping its aspect ratio.
 */
#include "monitor/ui/MonitorView.h"

#include "monitor/ui/FieldScene.h"

MonitorView::MonitorView(QWidget* parent) : QGraphicsView(parent) {}

void MonitorView::setup(QGraphicsView* view, FieldScene* scene)
{
    const FieldType& g = FieldScene::sceneGeometry();
    view->setScene(scene);
    view->setSceneRect(-g.length / 2, -g.width / 2, g.length, g.width);
    view->setMouseTracking(true);
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setCacheMode(QGraphicsView::CacheBackground);
    view->setFrameShape(QFrame::NoFrame);
    fit(view);
}

void MonitorView::fit(QGraphicsView* view)
{
    view->resetTransform();
    view->rotate(-90);
    view->fitInView(view->sceneRect(), Qt::KeepAspectRatio);
}

void MonitorView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A view without a scene is left as it is.
    if (scene()) fit(this);
}
