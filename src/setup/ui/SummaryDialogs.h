#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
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
    QGridLayout* rows() const { return m_rows; }

private:
    QGridLayout* m_rows = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_resetBtn = nullptr;
    QPushButton* m_closeBtn = nullptr;
};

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
