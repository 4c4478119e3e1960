/*
 * Moves the frameless main window by dragging this banner: a left press records the press point,
 * each move shifts the top-level window by the pointer's offset from it, and a left release ends
 * the drag.
 */
#include "widgets/BannerWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

BannerWidget::BannerWidget(QWidget* parent) : QWidget(parent) { setObjectName("bannerWidget"); }

void BannerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_dragging) {
        m_dragging = true;
        m_pressPos = event->pos();
        return;
    }
    QWidget::mousePressEvent(event);
}

void BannerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        QWidget* top = window();
        // The window moves with the banner, so the offset is the motion since the last event:
        // pressed at x 40 and now at 45, the window moves 5 right.
        top->move(top->x() + event->x() - m_pressPos.x(), top->y() + event->y() - m_pressPos.y());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void BannerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Plain QWidget subclasses ignore style-sheet backgrounds unless they paint
// the style's primitive themselves.
void BannerWidget::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
