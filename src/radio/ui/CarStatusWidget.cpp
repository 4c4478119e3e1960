/*
 * Builds one row of the robot list. The constructor converts the raw battery reading to volts,
 * picks a battery picture from the voltage of each of the four cells, and lays out the radio
 * button, a team picture, the id, the voltage text and the battery picture. Clicking the radio
 * button emits selected with the row's id.
 */
#include "radio/ui/CarStatusWidget.h"

#include "resources/PwResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

namespace {
const char* const kResources = ":/Pitchwright3/Resources/";
constexpr double kVoltsPerUnit = 0.09885;
constexpr int kCells = 4;

QLabel* pictureLabel(const QString& path, const QSize& size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size);
    const QPixmap pixmap(path);
    // A null pixmap, as from an empty path, leaves the label blank but still sized, so the row
    // keeps its layout.
    if (!pixmap.isNull()) label->setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}
} // namespace

// A reading of 170 gives 170 × 0.09885 = 16.8045 V.
double CarStatusWidget::voltageOf(int batteryReading) { return batteryReading * kVoltsPerUnit; }

QString CarStatusWidget::batteryPictureFor(double voltage)
{
    // The pack voltage is split evenly over the cells: 16.8045 V gives 4.2011 V per cell, which is
    // above 4.15, so 97.png.
    const double cell = voltage / kCells;
    const char* name = nullptr;
    if (cell > 4.15) name = "97.png";
    else if (cell > 3.96) name = "96.png";
    else if (cell > 3.85) name = "95.png";
    else if (cell > 3.77) name = "94.png";
    else if (cell > 3.45) name = "93.png";
    // The first threshold that matches wins; at 3.45 V per cell or below the path is empty and the
    // picture label stays blank.
    return name ? QString::fromLatin1(kResources) + QLatin1String(name) : QString();
}

CarStatusWidget::CarStatusWidget(int id, int batteryReading, QWidget* parent)
    : QWidget(parent), m_id(id), m_voltage(voltageOf(batteryReading))
{
    setObjectName(QStringLiteral("carStatusWidget%1").arg(id));
    initPitchwrightResources();
    setFixedSize(256, 53);
    m_batteryPicture = batteryPictureFor(m_voltage);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    m_radio = new QRadioButton(this);
    m_radio->setObjectName(QStringLiteral("carRadioBtn"));
    m_radio->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_radio);
    layout->addWidget(
        pictureLabel(QString::fromLatin1(kResources) + QLatin1String("NoTeamSmall.png"), QSize(30, 30), this));
    auto* idLabel = new QLabel(QStringLiteral("No.") + QString::number(id), this);
    idLabel->setObjectName(QStringLiteral("carIdLB"));
    idLabel->setMinimumWidth(40);
    layout->addWidget(idLabel);
    auto* voltLabel = new QLabel(voltageText(), this);
    voltLabel->setObjectName(QStringLiteral("carVoltageLB"));
    layout->addWidget(voltLabel, 1);
    auto* battery = pictureLabel(m_batteryPicture, QSize(36, 20), this);
    battery->setObjectName(QStringLiteral("carBatteryLB"));
    layout->addWidget(battery);

    // Driven by clicked, not toggled, so only the operator's click emits selected.
    connect(m_radio, &QRadioButton::clicked, this, [this] { emit selected(m_id); });
}

// Six significant digits: 16.8045 V shows as "16.8045V" and 9.885 V as "9.885V".
QString CarStatusWidget::voltageText() const { return QString::number(m_voltage, 'g', 6) + QLatin1String("V"); }
