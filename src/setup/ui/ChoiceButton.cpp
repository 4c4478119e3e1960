/*
 * Draws and drives the set-up's large picture buttons on a graphics scene. A press runs a 200 ms
 * property animation of a grey level down to 153, and a release runs it back to 255. paint turns
 * that level into the card's opacity and a blend between the pressed and normal card colours. A
 * release inside the bounds calls the virtual clicked: the base version makes the button chosen
 * and emits pressed, while TeamButton flips its state and emits btnChecked. The subclasses pick
 * their pictures and set translated text in retranslate. ChangeEndsButton is a separate picture
 * item that dims while held and emits changeEndsPress.
 */
#include "setup/ui/ChoiceButton.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

// Builds the resource path for a picture name.
QString res(const QString& name) { return QStringLiteral(":/Pitchwright3/Resources/") + name; }

// The grey level a press animates to. paint maps the range 153 to 255 onto the pressed and normal
// card colours.
const int kPressedLevel = 153;
const int kAnimationMs = 200;
const QColor kChosenText(23, 120, 195);
const QColor kFrame(0x17, 0x78, 0xc3);
const QColor kCard(0x2a, 0x34, 0x42);
const QColor kPressedCard(0x12, 0x3a, 0x5e);
const QColor kPlainText(0xc9, 0xd6, 0xe2);

} // namespace

ChoiceButton::ChoiceButton(const QString& text, const QString& normalPicture, const QString& selectedPicture,
                           QGraphicsItem* parent)
    : QGraphicsObject(parent), m_text(text), m_normal(res(normalPicture)), m_selected(res(selectedPicture))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::PointingHandCursor);
    // At each step the animation writes the backgroundColor property, which means it calls
    // setBackgroundColor. The button is its parent, so the animation goes away with the button.
    m_animation = new QPropertyAnimation(this, "backgroundColor", this);
    m_animation->setDuration(kAnimationMs);
}

QRectF ChoiceButton::boundingRect() const { return QRectF(0, 0, kWidth, kHeight); }

void ChoiceButton::setChosen(bool on)
{
    // The repaint is skipped when nothing changes.
    if (m_chosen == on) return;
    m_chosen = on;
    update();
}

void ChoiceButton::setBackgroundColor(int level)
{
    // The level is clamped to 0 to 255, which keeps paint's opacity and colour blend in range.
    m_level = qBound(0, level, 255);
    update();
}

void ChoiceButton::animateTo(int level)
{
    // Stopping first makes a release during the press animation start from the level reached so
    // far rather than finishing the old run.
    m_animation->stop();
    m_animation->setStartValue(m_level);
    m_animation->setEndValue(level);
    m_animation->start();
}

void ChoiceButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting the press makes the scene send the later release to this item.
    event->accept();
    animateTo(kPressedLevel);
}

void ChoiceButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The button lightens again even when the release falls outside it.
    animateTo(255);
    // Letting go outside the button takes the press back.
    if (boundingRect().contains(event->pos())) clicked();
}

void ChoiceButton::clicked()
{
    // The button is made chosen before the signal goes out, so handlers already see chosen() as
    // true.
    setChosen(true);
    emit pressed();
}

QColor ChoiceButton::textColor() const { return m_chosen ? kChosenText : kPlainText; }

QColor ChoiceButton::frameColor() const { return kFrame; }

void ChoiceButton::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    p->setRenderHint(QPainter::Antialiasing);

    // Pressed, the card turns from its grey to a deep blue and lets more of
    // the page behind show through.
    p->save();
    // Example: level 255 gives opacity 1.0; level 153 gives 1 - 102 * 3 / 1000 = 0.694.
    p->setOpacity(1.0 - (255 - m_level) * 3.0 / 1000.0);
    // t is 1 at level 255 (normal card) and 0 at level 153 (pressed card). Example: level 204
    // gives t 0.5, so red = 18 + (42 - 18) * 0.5 = 30.
    const qreal t = qBound(0.0, (m_level - kPressedLevel) / qreal(255 - kPressedLevel), 1.0);
    const auto mix = [t](int pressed, int normal) { return int(pressed + (normal - pressed) * t); };
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(mix(kPressedCard.red(), kCard.red()), mix(kPressedCard.green(), kCard.green()),
                       mix(kPressedCard.blue(), kCard.blue())));
    // The 1.5 inset keeps the 3-pixel frame drawn on the same outline inside the bounding rect.
    p->drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    p->restore();

    // The frame is drawn only when framed() is true, which by default means only when the button
    // is chosen.
    if (framed()) {
        p->setPen(QPen(frameColor(), 3));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }

    const QPixmap& pic = m_chosen ? m_selected : m_normal;
    if (!pic.isNull()) {
        QSizeF size = pic.size();
        // Larger pictures are scaled down to fit 80 x 80 with their aspect kept, and smaller ones
        // keep their own size. Example: 160 x 100 becomes 80 x 50.
        if (size.width() > 80 || size.height() > 80) size.scale(80, 80, Qt::KeepAspectRatio);
        // The picture is centred in an 80-wide slot that starts at x 18, and centred vertically in
        // the card. Example: 80 x 50 in the 100-high card sits at (18, 25).
        const QPointF at(18 + (80 - size.width()) / 2, (r.height() - size.height()) / 2);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawPixmap(QRectF(at, size), pic, QRectF(pic.rect()));
    }

    QFont font(QStringLiteral("Microsoft YaHei"));
    // pointSize is 22 for the base button and 16 for TeamButton.
    font.setPointSize(pointSize());
    p->setFont(font);
    p->setPen(textColor());
    // The text sits centred in the room right of the picture.
    p->drawText(r.adjusted(100, 0, -8, 0), Qt::AlignCenter, m_text);
}

void ChoiceButton::setText(const QString& text)
{
    m_text = text;
    update();
}

// ---------------------------------------------------------------- subclasses

ModeButton::ModeButton(ModeType mode, QGraphicsItem* parent)
    : ChoiceButton(QString(), mode == TRAIN ? "train_normal.png" : "game_normal.png",
                   mode == TRAIN ? "train_selected.png" : "game_selected.png", parent),
      m_mode(mode)
{
    // The base constructor got an empty text, so retranslate sets the first one here.
    retranslate();
}

void ModeButton::retranslate() { setText(m_mode == TRAIN ? tr("TRAIN") : tr("GAME")); }

EnvironmentButton::EnvironmentButton(EnvironmentType envir, QGraphicsItem* parent)
    : ChoiceButton(QString(), envir == REAL ? "real_normal.png" : "simu_normal.png",
                   envir == REAL ? "real_selected.png" : "simu_selected.png", parent),
      m_envir(envir)
{
    // The first text comes from retranslate, just as on a language change.
    retranslate();
}

void EnvironmentButton::retranslate() { setText(m_envir == REAL ? tr("REAL") : tr("SIMU")); }

TeamButton::TeamButton(TeamColor colour, QGraphicsItem* parent)
    : ChoiceButton(QString(), colour == YELLOW ? "teamYellowNormal.png" : "teamBlueNormal.png",
                   colour == YELLOW ? "teamYellowNormal.png" : "teamBlueNormal.png", parent),
      m_colour(colour)
{
    // The first text comes from retranslate, just as on a language change.
    retranslate();
}

void TeamButton::retranslate() { setText(m_colour == YELLOW ? tr("YELLOW TEAM") : tr("BLUE TEAM")); }

void TeamButton::clicked()
{
    // Each completed click flips the state instead of only choosing, and the new state is
    // reported.
    setChosen(!chosen());
    emit btnChecked(chosen());
}

QColor TeamButton::textColor() const { return m_colour == YELLOW ? QColor(255, 199, 108) : QColor(132, 192, 235); }

// The frame uses the team's text colour.
QColor TeamButton::frameColor() const { return textColor(); }

// ---------------------------------------------------------------- change of ends

ChangeEndsButton::ChangeEndsButton(QGraphicsItem* parent)
    : QGraphicsObject(parent), m_picture(res(QStringLiteral("change_ends.png")))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::PointingHandCursor);
    retranslate();
}

void ChangeEndsButton::retranslate() { setToolTip(tr("Change ends")); }

QRectF ChangeEndsButton::boundingRect() const
{
    // Without the picture, a 44 x 44 area is still there to click.
    return QRectF(QPointF(0, 0), m_picture.isNull() ? QSizeF(44, 44) : QSizeF(m_picture.size()));
}

void ChangeEndsButton::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn partly transparent while the mouse button is held down on it.
    if (m_down) p->setOpacity(0.6);
    p->drawPixmap(QPointF(0, 0), m_picture);
}

void ChangeEndsButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    m_down = true;
    update();
}

void ChangeEndsButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_down = false;
    update();
    // A release outside still clears the held look but does not emit the signal.
    if (boundingRect().contains(event->pos())) emit changeEndsPress();
}
