#pragma once

#include <QPoint>
#include <QWidget>

// The strip at the top of the frameless main window; dragging it with the
// left button moves the whole window.
class BannerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BannerWidget(QWidget* parent = nullptr);
    bool dragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_pressPos;
};
