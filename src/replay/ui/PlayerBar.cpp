/*
 * Shows and steers a ReplayPlayer from the GUI thread through buttons, a speed box, a position
 * slider with decision marks, the time, and the decision in force. attach() takes the player and a
 * copy of its decisions, and shows the decision controls only when there are any. It then starts a
 * 100 ms poll; detach() is attach(nullptr). refresh() runs on each poll and after each control. It
 * reads status() and writes it into the widgets with their signals blocked, so the display is
 * never taken for an operator's seek. The slider counts in units of m_unitMs milliseconds, and
 * positions are multiplied back by that unit before seeking.
 */
#include "replay/ui/PlayerBar.h"

#include "replay/ReplayPlayer.h"

#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

// The position slider: a press on the groove puts the handle there at once
// (the default only pages towards the press, useless on a long log), and the
// referee decisions are marked along the groove.
class PositionSlider : public QSlider
{
public:
    explicit PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

    void setMarks(const QVector<qint64>& ms)
    {
        m_marks = ms;
        update();
    }
    // Milliseconds a step of the slider stands for.
    void setUnit(qint64 ms)
    {
        m_unitMs = ms;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only a left press on a slider with a range moves the handle; an empty range has nowhere
        // to go.
        if (e->button() == Qt::LeftButton && maximum() > minimum()) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
            // A press on the handle itself leaves it where it is. Elsewhere the press's x,
            // measured from the span's start, is mapped onto the value range.
            if (!handle.contains(e->pos())) {
                const Span s = span(opt);
                setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), e->pos().x() - s.from, s.length,
                                                                  opt.upsideDown));
            }
        }
        // The handle is under the pointer now: the press grabs it, and the
        // release reports the position like the end of a drag.
        QSlider::mousePressEvent(e);
    }

    void paintEvent(QPaintEvent* e) override
    {
        QSlider::paintEvent(e);
        // With the maximum at the minimum, every mark would fall on one x, so none are drawn.
        if (m_marks.isEmpty() || maximum() <= minimum()) return;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const Span s = span(opt);
        QPainter p(this);
        p.setPen(QPen(QColor(0xEE, 0xD7, 0x02), 2));
        // Each mark is a decision time in ms, divided by the slider unit and placed where the
        // handle's centre would be for that value, as a 2-pixel tick at the bottom edge.
        for (qint64 ms : m_marks) {
            const int x = s.from + QStyle::sliderPositionFromValue(minimum(), maximum(), int(ms / m_unitMs), s.length,
                                                                   opt.upsideDown);
            p.drawLine(x, height() - 5, x, height() - 1);
        }
    }

private:
    struct Span {
        int from = 0;   // x of the minimum's handle centre
        int length = 0; // pixels from the minimum to the maximum
    };
    // Handle centres run from half a handle into the groove to half a handle before its end. For
    // example, a 200-pixel groove with a 20-pixel handle gives from 10 and a length of 180. The
    // length is at least 1, so the mapping never gets a zero span.
    Span span(const QStyleOptionSlider& opt) const
    {
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        return Span{groove.x() + handle.width() / 2, std::max(1, groove.width() - handle.width())};
    }

    QVector<qint64> m_marks;
    // This starts at 1, and refresh() only ever sets a value of 1 or more, so paintEvent's
    // division is defined.
    qint64 m_unitMs = 1;
};

namespace {

QPushButton* barButton(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // The referee page's keys (Space, Enter, Esc) stay with the page.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(30);
    return b;
}

} // namespace

PlayerBar::PlayerBar(QWidget* parent) : QWidget(parent)
{
    // The slider gets the whole width (on a long log every pixel counts),
    // the buttons go under it.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 2, 0, 2);
    lay->setSpacing(2);
    auto* position = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    lay->addLayout(position);
    lay->addLayout(buttons);
    m_pause = barButton("playerPauseBtn", QString(), QString(), this);
    m_pause->setMinimumWidth(72);
    m_step = barButton("playerStepBtn", QString(), QString(), this);
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("playerSpeedBox"));
    m_speed->setFocusPolicy(Qt::NoFocus);
    // Powers of two from 1/16x to 16x make nine entries, the same range the player clamps to;
    // index 4 is 1x.
    for (int p = -4; p <= 4; ++p) {
        const double speed = std::ldexp(1.0, p);
        // The speed is stored as item data for refresh()'s findData; powers of two are exact in a
        // double, so the match is exact.
        m_speed->addItem(speedText(speed), speed);
    }
    m_speed->setCurrentIndex(4);
    m_previous = barButton("playerPreviousBtn", QString(), QString(), this);
    m_next = barButton("playerNextBtn", QString(), QString(), this);
    m_slider = new PositionSlider(this);
    m_slider->setObjectName(QStringLiteral("playerSlider"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setMinimumWidth(160);
    m_slider->setMinimumHeight(22);
    // Steps are in slider units: 10 s and 1 s while the unit is 1 ms.
    m_slider->setPageStep(10000);
    m_slider->setSingleStep(1000);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("playerTimeLB"));
    // Wide enough for any time, so the slider keeps its length as it plays.
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("0:00:00 / 0:00:00")));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_decision = new QLabel(this);
    m_decision->setObjectName(QStringLiteral("playerDecisionLB"));
    m_decision->setStyleSheet(QStringLiteral("color:#EED702;"));

    position->addWidget(m_slider, 1);
    position->addWidget(m_time);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_step);
    buttons->addWidget(m_speed);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_decision, 1);
    retranslateUi();

    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &PlayerBar::refresh);

    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (!m_player) return;
        // The toggle follows the player's own pause state rather than the button's text.
        m_player->setPaused(!m_player->status().paused);
        refresh();
    });
    connect(m_step, &QPushButton::clicked, this, [this] {
        // stepFrame() does nothing unless the player is paused; refresh() enables the button only
        // then.
        if (m_player) m_player->stepFrame();
        refresh();
    });
    // activated fires only on the operator's choice, not when refresh() sets the index.
    connect(m_speed, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (m_player) m_player->setSpeed(m_speed->itemData(index).toDouble());
        refresh();
    });
    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_player) m_player->previousDecision();
        refresh();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_player) m_player->nextDecision();
        refresh();
    });
    // A drag seeks once, where it is let go; the time follows the handle
    // meanwhile. Keys and presses on the groove seek at once.
    connect(m_slider, &QSlider::sliderMoved, this,
            [this](int at) { showTime(at * m_unitMs, qint64(m_slider->maximum()) * m_unitMs); });
    // A release seeks to the handle's position times the unit.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { seekTo(m_slider->sliderPosition()); });
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // A drag's SliderMove waits for the release. Other actions, such as keys and page steps,
        // seek at once while the handle is not held.
        if (action != QAbstractSlider::SliderMove && !m_slider->isSliderDown()) seekTo(m_slider->sliderPosition());
    });
    // The bar stays disabled until a player is attached.
    setEnabled(false);
}

PlayerBar::~PlayerBar() = default;

void PlayerBar::attach(ReplayPlayer* player)
{
    m_player = player;
    // A copy of the decisions serves refresh() on every poll without asking the player again.
    m_decisions = player ? player->decisions() : QVector<LogDecision>();
    QVector<qint64> marks;
    // Decision times are converted from play-clock nanoseconds to milliseconds.
    for (const LogDecision& d : m_decisions) marks.append(d.timeNs / 1000000);
    m_slider->setMarks(marks);
    // Only official logs carry referee decisions.
    for (QWidget* w :
         {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_decision)})
        w->setVisible(!m_decisions.isEmpty());
    setEnabled(player != nullptr);
    // The poll runs only while a player is attached.
    if (player) m_poll->start();
    else m_poll->stop();
    refresh();
}

void PlayerBar::detach() { attach(nullptr); }

QString PlayerBar::speedText(double speed)
{
    // Speeds of 1 or more show as they are, for example 2x. Smaller ones show as a fraction, so
    // 0.0625 becomes 1/16x.
    if (speed >= 1) return QStringLiteral("%1x").arg(speed);
    return QStringLiteral("1/%1x").arg(std::lround(1 / speed));
}

QString PlayerBar::timeText(qint64 ms)
{
    // Negative times show as 0:00, and partial seconds are dropped.
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    // Hours appear only when needed: 3 725 000 ms shows as 1:02:05 and 65 000 ms as 1:05.
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void PlayerBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void PlayerBar::retranslateUi()
{
    m_pause->setText(tr("Pause"));
    m_pause->setToolTip(tr("Pause or resume the playback"));
    m_step->setText(tr("Step"));
    m_step->setToolTip(tr("Play one frame (while paused)"));
    m_speed->setToolTip(tr("Playback speed"));
    m_previous->setText(tr("< Decision"));
    m_previous->setToolTip(tr("Jump to the previous referee decision"));
    m_next->setText(tr("Decision >"));
    m_next->setToolTip(tr("Jump to the next referee decision"));
    m_decision->setToolTip(tr("The referee decision in force"));
    // refresh() straight away replaces the Pause text with Resume when the player is paused.
    refresh();
}

void PlayerBar::refresh()
{
    if (!m_player) {
        m_time->clear();
        m_decision->clear();
        return;
    }
    const ReplayPlayer::Status s = m_player->status();
    m_pause->setText(s.paused ? tr("Resume") : tr("Pause"));
    m_pause->setEnabled(!s.finished);
    m_step->setEnabled(s.paused && !s.finished);
    m_speed->setEnabled(!s.finished);
    // Only an exact match moves the box. A speed that is not an entry leaves the box as it is.
    const int shown = m_speed->findData(s.speed);
    if (shown >= 0 && shown != m_speed->currentIndex()) {
        const QSignalBlocker block(m_speed);
        m_speed->setCurrentIndex(shown);
    }
    if (m_slider->isSliderDown()) return; // the operator holds the handle
    {
        // A slider counts in int: past 24.8 days a step is more than 1 ms.
        const qint64 unit = 1 + s.totalMs / std::numeric_limits<int>::max();
        if (unit != m_unitMs) {
            m_unitMs = unit;
            m_slider->setUnit(unit);
        }
        // Blocked so that moving the slider to the player's position is not taken for a seek.
        const QSignalBlocker block(m_slider);
        m_slider->setMaximum(int(s.totalMs / unit));
        m_slider->setValue(int(s.elapsedMs / unit));
    }
    showTime(s.elapsedMs, s.totalMs);
    // The decision in force at the position.
    QString decision;
    // Decisions are in time order, so the last one at or before the position is the one in force.
    // Before the first decision, none is shown.
    for (const LogDecision& d : m_decisions) {
        if (d.timeNs / 1000000 > s.elapsedMs) break;
        decision = LogDecisions::commandName(d.command);
    }
    m_decision->setText(decision);
}

void PlayerBar::seekTo(int at)
{
    // The position is converted back to ms with the same unit; for example, position 750 000 with
    // a unit of 2 seeks to 1 500 000 ms.
    if (m_player) m_player->seekToMs(at * m_unitMs);
    refresh();
}

void PlayerBar::showTime(qint64 elapsedMs, qint64 totalMs)
{
    m_time->setText(QStringLiteral("%1 / %2").arg(timeText(elapsedMs), timeText(totalMs)));
}
