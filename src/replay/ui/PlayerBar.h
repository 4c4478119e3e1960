#pragma once

#include "recording/LogDecisions.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class PositionSlider;
class ReplayPlayer;

// The operator's controls over a running playback: pause and resume, speed
// 1/16x to 16x, a position slider with the elapsed and total time, one frame
// at a time while paused, and the previous / next referee decision of an
// official log. A view only: each press goes straight to the ReplayPlayer,
// and everything shown is the player's status, read a few times a second.
class PlayerBar : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerBar(QWidget* parent = nullptr);
    ~PlayerBar() override;

    // Shows and steers this player until detach(); the player must have its
    // source and outlive the attachment.
    void attach(ReplayPlayer* player);
    void detach();
    bool attached() const { return m_player != nullptr; }

    // "1/4x", "1x", "16x".
    static QString speedText(double speed);
    // "0:07", "12:05", "1:02:03".
    static QString timeText(qint64 ms);

public slots:
    // Reads the player's status now (the timer does it every 100 ms).
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void seekTo(int at); // a slider position
    void showTime(qint64 elapsedMs, qint64 totalMs);

    ReplayPlayer* m_player = nullptr;
    QVector<LogDecision> m_decisions;
    QTimer* m_poll = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_step = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QComboBox* m_speed = nullptr;
    PositionSlider* m_slider = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_decision = nullptr;
    qint64 m_unitMs = 1; // of a slider step
};
