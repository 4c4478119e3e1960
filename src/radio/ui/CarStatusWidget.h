#pragma once

#include <QWidget>

class QRadioButton;

// One found robot in the single control page's list: selection button, id,
// battery voltage and a battery picture.
class CarStatusWidget : public QWidget
{
    Q_OBJECT
public:
    // batteryReading: value a of the robot's status report.
    CarStatusWidget(int id, int batteryReading, QWidget* parent = nullptr);

    int id() const { return m_id; }
    QRadioButton* radioButton() const { return m_radio; }
    double voltage() const { return m_voltage; }
    QString voltageText() const;
    // Resource path of the battery picture, empty when the reading is too low.
    QString batteryPicture() const { return m_batteryPicture; }

    static double voltageOf(int batteryReading);
    static QString batteryPictureFor(double voltage);

signals:
    void selected(int id);

private:
    int m_id;
    double m_voltage;
    QString m_batteryPicture;
    QRadioButton* m_radio;
};
