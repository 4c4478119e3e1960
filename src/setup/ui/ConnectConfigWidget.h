#pragma once

#include "setup/ui/SubPageWidget.h"

#include <QList>
#include <QPair>

class QComboBox;
class QLabel;
class QPushButton;

// Step 6 (real field only): try the chosen colour's radio transmitter.
class ConnectConfigWidget : public SubPageWidget
{
    Q_OBJECT
public:
    explicit ConnectConfigWidget(QWidget* parent = nullptr);

    QComboBox* portBox() const { return m_portBox; }
    QComboBox* frequencyBox() const { return m_freqBox; }
    QPushButton* connectButton() const { return m_connectBtn; }
    QLabel* stateLabel() const { return m_stateLB; }

public slots:
    // Closes the test connection: the strategy engine opens the port itself.
    bool checkPage() override;
    void enterPage() override;
    void resetPage() override {}
    void onConnectPress(bool checked);
    void onTransmitterOpenFinished(bool ok, const QString& error);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void updateControls();
    int chosenColour() const;

    QComboBox* m_portBox = nullptr;
    QComboBox* m_freqBox = nullptr;
    QPushButton* m_connectBtn = nullptr;
    QLabel* m_stateLB = nullptr;
    QList<QPair<QLabel*, const char*>> m_fixedTexts; // label, its text before translation
    QLabel* m_pictureLB = nullptr;
    bool m_opening = false;   // a test is under way
    bool m_connected = false; // the last test opened the transmitter
};
