#pragma once

#include "settings/Types.h"

#include <QGraphicsObject>
#include <QPixmap>
#include <QString>

class QPropertyAnimation;

// The big picture buttons of the set-up's choice steps. A press darkens the
// button (grey level 255 -> 153 in 200 ms); the release inside it lightens it
// again and chooses it.
class ChoiceButton : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(int backgroundColor READ backgroundColor WRITE setBackgroundColor)
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 100;

    ChoiceButton(const QString& text, const QString& normalPicture, const QString& selectedPicture,
                 QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QString text() const { return m_text; }
    // Sets the text in the current language (the set-up steps call it on a
    // language change: a scene item gets no such event).
    virtual void retranslate() {}
    bool chosen() const { return m_chosen; }
    void setChosen(bool on);
    int backgroundColor() const { return m_level; }
    void setBackgroundColor(int level);

signals:
    void pressed();

protected:
    void setText(const QString& text);
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // What a completed click does; the plain button becomes chosen.
    virtual void clicked();
    virtual QColor textColor() const;
    virtual int pointSize() const { return 22; }
    virtual bool framed() const { return m_chosen; }
    virtual QColor frameColor() const;

private:
    void animateTo(int level);

    QString m_text;
    QPixmap m_normal;
    QPixmap m_selected;
    bool m_chosen = false;
    int m_level = 255;
    QPropertyAnimation* m_animation = nullptr;
};

// "TRAIN" / "GAME" of the mode step.
class ModeButton : public ChoiceButton
{
    Q_OBJECT
public:
    explicit ModeButton(ModeType mode, QGraphicsItem* parent = nullptr);
    ModeType mode() const { return m_mode; }
    void retranslate() override;

private:
    ModeType m_mode;
};

// "REAL" / "SIMU" of the environment step.
class EnvironmentButton : public ChoiceButton
{
    Q_OBJECT
public:
    explicit EnvironmentButton(EnvironmentType envir, QGraphicsItem* parent = nullptr);
    EnvironmentType envir() const { return m_envir; }
    void retranslate() override;

private:
    EnvironmentType m_envir;
};

// "YELLOW TEAM" / "BLUE TEAM": toggles on each click.
class TeamButton : public ChoiceButton
{
    Q_OBJECT
public:
    explicit TeamButton(TeamColor colour, QGraphicsItem* parent = nullptr);
    TeamColor colour() const { return m_colour; }
    void retranslate() override;
    bool isChecked() const { return chosen(); }
    // Without btnChecked.
    void setChecked(bool on) { setChosen(on); }

signals:
    void btnChecked(bool checked);

protected:
    void clicked() override;
    QColor textColor() const override;
    int pointSize() const override { return 16; }
    QColor frameColor() const override;

private:
    TeamColor m_colour;
};

// The change-of-ends arrows between the two team pictures.
class ChangeEndsButton : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit ChangeEndsButton(QGraphicsItem* parent = nullptr);
    void retranslate();
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void changeEndsPress();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_down = false;
};
