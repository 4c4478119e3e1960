#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

// A picture button: paints the picture of its state stretched over itself
// (base path for normal, base + "_pressed", "_hover" or "_disabled" for the
// others), then its text centred. Its fixed size is the base picture's size.
class CustomPushButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Hovered = 2, Disabled = 3 };

    explicit CustomPushButton(const QString& picture, const QString& text = QString(), QWidget* parent = nullptr);

    State state() const { return m_state; }
    QString picture() const { return m_picture; }
    QString buttonText() const { return m_text; }
    void setButtonText(const QString& text);
    // Picture path drawn for a state.
    QString pictureFor(State state) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setState(State s);

    QString m_picture;
    QString m_text;
    State m_state = Normal;
    QPixmap m_pixmaps[4]; // per state, loaded once; the base picture stands in for a missing one
};
