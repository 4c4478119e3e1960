/*
 * Draws a button from pictures chosen by a state the class tracks itself: entering and leaving
 * switch between Hovered and Normal, a left press sets Pressed, and a left release while Pressed
 * emits clicked(false). Enabling or disabling resets the state, and while Disabled no hover or
 * press changes it. Each picture is loaded once, in the constructor.
 */
#include "widgets/CustomPushButton.h"

#include "resources/PwResources.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

CustomPushButton::CustomPushButton(const QString& picture, const QString& text, QWidget* parent)
    : QPushButton(parent), m_picture(picture), m_text(text)
{
    initPitchwrightResources();
    for (State s : {Normal, Pressed, Hovered, Disabled}) {
        m_pixmaps[s] = QPixmap(pictureFor(s));
        // If the base picture is missing too, the pixmap stays null and the fixed size set below
        // becomes 0 by 0.
        if (m_pixmaps[s].isNull()) m_pixmaps[s] = QPixmap(picture);
    }
    setFixedSize(m_pixmaps[Normal].size());
    setText(text);
    setCursor(Qt::PointingHandCursor);
}

void CustomPushButton::setButtonText(const QString& text)
{
    m_text = text;
    setText(text);
    update();
}

QString CustomPushButton::pictureFor(State state) const
{
    switch (state) {
    case Pressed: return m_picture + "_pressed";
    case Hovered: return m_picture + "_hover";
    case Disabled: return m_picture + "_disabled";
    case Normal: break;
    }
    return m_picture;
}

void CustomPushButton::setState(State s)
{
    // Skipping an unchanged state avoids a repaint.
    if (m_state == s) return;
    m_state = s;
    update();
}

void CustomPushButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_pixmaps[m_state]);
    if (!m_text.isEmpty()) {
        p.setPen(m_state == Disabled ? QColor(120, 130, 140) : QColor(235, 242, 248));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }
}

void CustomPushButton::enterEvent(QEvent* event)
{
    if (m_state != Disabled) setState(Hovered);
    QPushButton::enterEvent(event);
}

void CustomPushButton::leaveEvent(QEvent* event)
{
    if (m_state != Disabled) setState(Normal);
    QPushButton::leaveEvent(event);
}

void CustomPushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_state != Disabled) {
        setState(Pressed);
        return;
    }
    // Not QAbstractButton's: it would press and click a button this class
    // shows as disabled.
    QWidget::mousePressEvent(event); // NOLINT(bugprone-parent-virtual-call): see above
}

void CustomPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a press this class accepted leads to a click, wherever the button is released.
    if (event->button() == Qt::LeftButton && m_state == Pressed) {
        setState(Normal);
        emit clicked(false);
        return;
    }
    QWidget::mouseReleaseEvent(event); // NOLINT(bugprone-parent-virtual-call): as in mousePressEvent
}

void CustomPushButton::changeEvent(QEvent* event)
{
    // Re-enabling always returns to Normal, even with the pointer over the button, until the next
    // enter.
    if (event->type() == QEvent::EnabledChange) setState(isEnabled() ? Normal : Disabled);
    QPushButton::changeEvent(event);
}
