#pragma once

#include <QGraphicsView>

class FieldScene;

// The view the field monitor is shown in: turned by -90 degrees so the field
// stands upright (+x of the field points up), the scene geometry as its
// rectangle, mouse tracking on so moves arrive without a pressed button,
// and the field scaled to fill the widget.
class MonitorView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MonitorView(QWidget* parent = nullptr);

    // Applies the monitor settings to any view (for example one placed in a
    // form) and shows the scene in it. The view is refitted on every resize
    // only when it is a MonitorView.
    static void setup(QGraphicsView* view, FieldScene* scene);
    static void fit(QGraphicsView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
