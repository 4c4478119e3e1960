#pragma once

#include <QDialog>
#include <QVector>
#include <functional>

class Config;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// Field type with its kick-off and penalty marks, the match times and the
// camera count, saved into the configuration file.
class FieldSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    // Shows a message with one OK button; tests replace it.
    using MessageFunction = std::function<void(const QString& text, QWidget* parent)>;

    explicit FieldSettingsDlg(QWidget* parent = nullptr);
    FieldSettingsDlg(Config* config, QWidget* parent = nullptr, MessageFunction message = MessageFunction());

    QComboBox* fieldSizeBox() const { return m_fieldSizeCB; }
    QDoubleSpinBox* kickOffBox() const { return m_kickOffSB; }
    QDoubleSpinBox* penaltyBox() const { return m_penaltySB; }
    QDoubleSpinBox* halfTimeBox() const { return m_halfTimeSB; }
    QDoubleSpinBox* breakTimeBox() const { return m_breakTimeSB; }
    QDoubleSpinBox* extraTimeBox() const { return m_extraTimeSB; }
    QSpinBox* cameraBox() const { return m_cameraSB; }

public slots:
    // Writes the shown values into the store and the file, then closes;
    // false when the file could not be written.
    bool onSavePress();
    void onClosePress();

private slots:
    void onFieldTypeChanged(int index);

private:
    // A value as read and as first shown: saving an untouched box keeps the
    // stored value exactly, even where the box rounds it.
    struct Shown {
        double stored = 0; // in the store's unit
        double scale = 1;  // store units per shown unit
        double shown = 0;  // what the box showed first
        double edited = 0; // what it shows now (kept for marks of other field types)
    };
    struct Marks {
        Shown start;
        Shown penalty;
    };

    void buildUi();
    void fill();
    void showMarks(int index);
    static Shown show(QDoubleSpinBox* box, double stored, double scale);
    static double valueOf(const Shown& s);

    Config* m_config;
    MessageFunction m_message;
    QVector<Marks> m_marks;
    int m_shownType = -1;
    Shown m_half;
    Shown m_break;
    Shown m_extra;

    QComboBox* m_fieldSizeCB = nullptr;
    QDoubleSpinBox* m_kickOffSB = nullptr;
    QDoubleSpinBox* m_penaltySB = nullptr;
    QDoubleSpinBox* m_halfTimeSB = nullptr;
    QDoubleSpinBox* m_breakTimeSB = nullptr;
    QDoubleSpinBox* m_extraTimeSB = nullptr;
    QSpinBox* m_maxPlayerSB = nullptr;
    QSpinBox* m_cameraSB = nullptr;
    QPushButton* m_saveBtn = nullptr;
    QPushButton* m_closeBtn = nullptr;
};
