#pragma once

#include <QDialog>
#include <QString>

class QColor;
class QGridLayout;
class QPixmap;
class QLabel;
class QPushButton;

// The frame both set-up summaries share: a frameless panel with a close
// button, the rows of the summary, "OK" to start and "Reset" to start over.
class ConfigSummaryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigSummaryDialog(QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_okBtn; }
    QPushButton* resetButton() const { return m_resetBtn; }
    QPushButton* closeButton() const { return m_closeBtn; }
    // Text of the row label with that object name (empty when there is none).
    QString rowText(const QString& name) const;

signals:
    void readyToGo();
    void backToStart();

public slots:
    void onOkPress();
    void onResetPress();
    void onExitPress();

protected:
    // Adds a row: a 24 x 24 picture and a text. greyed draws the picture disabled.
    QLabel* addRow(const QString& name, const QString& picture, const QString& text, int row, int column = 0,
                   bool greyed = false);
    // The same with a picture drawn here; it is named after the row + "Picture".
    QLabel* addRow(const QString& name, const QPixmap& picture, const QString& text, int row, int column = 0);
    QGridLayout* rows() const { return m_rows; }

private:
    QGridLayout* m_rows = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_resetBtn = nullptr;
    QPushButton* m_closeBtn = nullptr;
};

// Which goal a team on this side defends as the field monitor shows it
// (+x up): side 1 plays from +x, the top goal; side 2 the bottom one.
bool defendsTopGoal(int side);
// The field upright as the monitor shows it, each defended goal and its half
// in its team's colour (an invalid colour: nobody's): what the summary shows
// beside the teams.
QPixmap defendedGoalPicture(const QColor& topTeam, const QColor& bottomTeam);

// Summary of a set-up with one team (or of any training or real-field run).
class showConfigDlg : public ConfigSummaryDialog
{
    Q_OBJECT
public:
    explicit showConfigDlg(QWidget* parent = nullptr);
};

// Summary of a game in the simulator between both colours.
class ShowBothConfigDlg : public ConfigSummaryDialog
{
    Q_OBJECT
public:
    explicit ShowBothConfigDlg(QWidget* parent = nullptr);
};
