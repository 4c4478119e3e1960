#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The console's one message and confirmation dialog.
//   kind 0: one button "OK";  kind 1: "Yes" and "No";  other: "OK" and "No".
// exec() returns 1 after OK/Yes, 0 after No or when closed otherwise.
class ShadowDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ShadowDialog(const QString& text, QWidget* parent = nullptr, int kind = 0);

    QString text() const { return m_text; }
    int kind() const { return m_kind; }
    QPushButton* okButton() const { return m_okBtn; }
    QPushButton* noButton() const { return m_noBtn; }

public slots:
    void onOKPress();
    void onNoPress();

private:
    QString m_text;
    int m_kind;
    QLabel* m_titleLB = nullptr;
    QLabel* m_iconLB = nullptr;
    QLabel* m_msgLB = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_noBtn = nullptr;
};
