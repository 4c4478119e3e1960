#pragma once

#include "monitor/ui/FieldScene.h"

#include <QImage>
#include <QStringList>

// A scene without mouse handling, for what the base scene does on its own.
class TestZoo : public FieldScene
{
public:
    using FieldScene::FieldScene;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent*) override {}
    void mouseMoveEvent(QGraphicsSceneMouseEvent*) override {}
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}
};

// A field type of the given playing-area size in millimetres.
FieldType fieldOf(float lengthMm, float widthMm);

// Collects what is written to Qt's debug output while it lives.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;
};

// Renders a scene rectangle 1:1 (one pixel per scene unit times `zoom`) on black.
QImage renderScene(QGraphicsScene& scene, const QRectF& source, int zoom = 1);
