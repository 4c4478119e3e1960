/*
 * A frameless settings dialog lets the user edit the field type and its kick-off and penalty
 * marks, the half, break and extra times, and the camera count. fill copies the values from Config
 * into the boxes. Each value is recorded as a Shown, so a box the user never touched saves the
 * stored value exactly, even where the box rounded or clamped it. m_marks holds the marks of every
 * field type, and onFieldTypeChanged keeps what was typed for each type while the single pair of
 * mark boxes is switched between types. onSavePress checks the times, writes everything into
 * Config, saves the file, reports any failure through m_message or a ShadowDialog, and closes.
 */
#include "settings/ui/FieldSettingsDlg.h"

#include "settings/Config.h"
#include "widgets/ShadowDialog.h"
#include "settings/FieldGeometry.h"

#include "resources/PwResources.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Resource prefix for the background and monitor pictures loaded in buildUi.
const char* const kPictures = ":/Pitchwright3/Resources/";

// Shows 10 for ten minutes and 1.5 for ninety seconds: no trailing zeros.
class TrimmedSpinBox : public QDoubleSpinBox
{
public:
    // Every time and mark box shares these limits: 0 to 99, two decimals, steps of 0.5. A stored
    // value outside the range is clamped when shown.
    explicit TrimmedSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
    {
        setDecimals(2);
        setSingleStep(0.5);
        setRange(0, 99);
    }

    // Trailing zeros are cut only when the text has a decimal point, so they stop at the point.
    // For example, 10.00 becomes "10." and then "10", and 1.50 becomes "1.5"; "10" is never cut to
    // "1".
    QString textFromValue(double value) const override
    {
        QString text = locale().toString(value, 'f', decimals());
        const QChar point = locale().decimalPoint();
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0'))) text.chop(1);
            if (text.endsWith(point)) text.chop(1);
        }
        return text;
    }
};

} // namespace

// Uses the shared Config and no message function, so messages appear in a ShadowDialog.
FieldSettingsDlg::FieldSettingsDlg(QWidget* parent) : FieldSettingsDlg(Config::instance(), parent) {}

FieldSettingsDlg::FieldSettingsDlg(Config* config, QWidget* parent, MessageFunction message)
    : QDialog(parent), m_config(config), m_message(std::move(message))
{
    setObjectName(QStringLiteral("FieldSettingsDlg"));
    initPitchwrightResources();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("FieldSettingsDlg"));
    // buildUi must run before fill, because fill writes into the boxes.
    buildUi();
    fill();
    // The connections come after fill. The addItem and setCurrentIndex calls in fill emit
    // currentIndexChanged, and a connected onFieldTypeChanged would then copy half-filled boxes
    // into m_marks.
    connect(m_fieldSizeCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FieldSettingsDlg::onFieldTypeChanged);
    connect(m_saveBtn, &QPushButton::clicked, this, &FieldSettingsDlg::onSavePress);
    connect(m_closeBtn, &QPushButton::clicked, this, &FieldSettingsDlg::onClosePress);
}

void FieldSettingsDlg::buildUi()
{
    // Matches the 640 x 420 background label, on which every widget is placed at fixed
    // coordinates.
    setFixedSize(640, 420);
    auto* background = new QLabel(this);
    background->setPixmap(QPixmap(QString::fromLatin1(kPictures) + QLatin1String("dialog_bg.png")));
    background->setGeometry(0, 0, 640, 420);

    auto* heading = new QLabel(tr("Field Setting"), this);
    heading->setObjectName(QStringLiteral("headingLB"));
    heading->setGeometry(24, 0, 400, 48);
    m_closeBtn = new QPushButton(QStringLiteral("✕"), this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setToolTip(tr("Close without saving"));
    m_closeBtn->setGeometry(590, 9, 34, 30);

    // The field type spans the dialog (labels can be long); below it the
    // picture and the values of that type and of the match.
    auto* typeLabel = new QLabel(tr("Field size:"), this);
    typeLabel->setGeometry(24, 66, 150, 32);
    m_fieldSizeCB = new QComboBox(this);
    m_fieldSizeCB->setObjectName(QStringLiteral("fieldSizeCB"));
    m_fieldSizeCB->setGeometry(180, 66, 436, 32);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("monitorLB"));
    picture->setPixmap(QPixmap(QString::fromLatin1(kPictures) + QLatin1String("monitor.png")));
    picture->setGeometry(24, 126, 300, 200);

    auto* form = new QWidget(this);
    form->setGeometry(344, 114, 272, 240);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(10);
    int row = 0;
    // Returns the row's label and unit label. The unit label is nullptr when the unit text is
    // empty, as on the camera row.
    auto addRow = [&](const QString& label, QWidget* field, const QString& unit) {
        auto* l = new QLabel(label, form);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        QLabel* u = nullptr;
        if (!unit.isEmpty()) {
            u = new QLabel(unit, form);
            grid->addWidget(u, row, 2);
        }
        ++row;
        return std::make_pair(l, u);
    };

    // Adds a labelled TrimmedSpinBox row with the given object name and unit.
    auto spinRow = [&](const char* name, const QString& label, const QString& unit) {
        auto* box = new TrimmedSpinBox(form);
        box->setObjectName(QLatin1String(name));
        addRow(label, box, unit);
        return box;
    };
    m_kickOffSB = spinRow("kickOffSB", tr("KickOff mark:"), tr("CM"));
    m_penaltySB = spinRow("penaltySB", tr("Penalty mark:"), tr("CM"));

    m_maxPlayerSB = new QSpinBox(form);
    m_maxPlayerSB->setObjectName(QStringLiteral("maxPlayerSB"));
    m_maxPlayerSB->setRange(1, 6);
    const auto players = addRow(tr("Maximum players:"), m_maxPlayerSB, tr("(1~6)"));
    // The unit label is dereferenced here, which relies on the "(1~6)" unit text giving it a
    // label.
    players.first->hide();
    players.second->hide();
    m_maxPlayerSB->hide();

    m_halfTimeSB = spinRow("halfTimeSB", tr("Half time:"), tr("Min"));
    m_breakTimeSB = spinRow("breakTimeSB", tr("Break time:"), tr("Min"));
    m_extraTimeSB = spinRow("extraTimeSB", tr("Extra time:"), tr("Min"));
    m_cameraSB = new QSpinBox(form);
    m_cameraSB->setObjectName(QStringLiteral("cameraSB"));
    // The default of 2 holds only until fill sets the configured count, which the 1 to 2 range
    // clamps.
    m_cameraSB->setRange(1, 2);
    m_cameraSB->setValue(2);
    addRow(tr("Camera number:"), m_cameraSB, QString());
    grid->setColumnStretch(1, 1);
    // A stretch row after the last row keeps the rows packed at the top of the form.
    grid->setRowStretch(row, 1);

    m_saveBtn = new QPushButton(tr("SAVE"), this);
    m_saveBtn->setObjectName(QStringLiteral("saveBtn"));
    m_saveBtn->setGeometry(504, 370, 120, 34);
}

// The box is used only to learn how it displays the stored value. For example, a stored kick-off
// mark of 150 cm shows as 99 (clamped), and 12.345 shows rounded to two decimals. shown records
// that displayed value, and edited starts equal to it.
FieldSettingsDlg::Shown FieldSettingsDlg::show(QDoubleSpinBox* box, double stored, double scale)
{
    Shown s;
    s.stored = stored;
    s.scale = scale;
    box->setValue(stored / scale); // the box rounds to its decimals
    s.shown = box->value();
    s.edited = s.shown;
    return s;
}

// An edited value equal to the first shown value returns the exact stored value. For example, a
// half time of 2700 s left at 45 saves 2700, while 40 saves 40 * 60 = 2400. Typing the original
// number back also keeps the stored value.
double FieldSettingsDlg::valueOf(const Shown& s) { return s.edited == s.shown ? s.stored : s.edited * s.scale; }

// Each field type's marks pass through the same two boxes in turn, only to record their shown
// values; showMarks then puts back the marks of the selected type. With no geometry, count is 0,
// the list stays empty and nothing is shown for marks.
void FieldSettingsDlg::fill()
{
    FieldGeometry* zoo = m_config->fieldGeometry();
    const int count = zoo ? zoo->fieldTypeCount() : 0;
    // m_marks is sized before the loop, so index i of the list matches combo item i and field type
    // i.
    m_marks.resize(count);
    for (int i = 0; i < count; ++i) {
        const FieldType& ft = zoo->fieldType(i);
        m_fieldSizeCB->addItem(ft.label);
        m_marks[i].start = show(m_kickOffSB, ft.defaultStartDistance, 1);
        m_marks[i].penalty = show(m_penaltySB, ft.defaultPenaltyDistance, 1);
    }
    // The type in use this run is the one shown, so a save without touching
    // the box keeps it.
    const int current = zoo ? zoo->currentFieldType() : -1;
    // An out-of-range type leaves the first item selected, which addItem made current.
    if (current >= 0 && current < count) m_fieldSizeCB->setCurrentIndex(current);
    // The selected index is -1 when the list is empty, and showMarks ignores it.
    showMarks(m_fieldSizeCB->currentIndex());

    const CompetitionTimes& times = m_config->competitionTimes();
    // Times are stored in seconds and shown in minutes: a scale of 60, so 600 s shows as 10.
    m_half = show(m_halfTimeSB, double(times.halfTime), 60);
    m_break = show(m_breakTimeSB, double(times.breakTime), 60);
    m_extra = show(m_extraTimeSB, double(times.extraHalfTime), 60);
    m_cameraSB->setValue(m_config->cameraNumbers());
}

// Shows the edited values rather than the stored ones, so returning to a type brings back what was
// typed for it. m_shownType records which type the boxes now hold.
void FieldSettingsDlg::showMarks(int index)
{
    if (index < 0 || index >= m_marks.size()) return;
    m_kickOffSB->setValue(m_marks[index].start.edited);
    m_penaltySB->setValue(m_marks[index].penalty.edited);
    m_shownType = index;
}

// Qt emits this after the index has changed, so the boxes still hold the previous type's values;
// m_shownType says which type that was.
void FieldSettingsDlg::onFieldTypeChanged(int index)
{
    // What was typed for the type shown so far is kept for the save.
    if (m_shownType >= 0 && m_shownType < m_marks.size()) {
        m_marks[m_shownType].start.edited = m_kickOffSB->value();
        m_marks[m_shownType].penalty.edited = m_penaltySB->value();
    }
    showMarks(index);
}

bool FieldSettingsDlg::onSavePress()
{
    // With the current index, this stores the boxes into the current type's marks and shows the
    // same values again.
    onFieldTypeChanged(m_fieldSizeCB->currentIndex()); // take the boxes' values
    m_half.edited = m_halfTimeSB->value();
    m_break.edited = m_breakTimeSB->value();
    m_extra.edited = m_extraTimeSB->value();
    CompetitionTimes times = m_config->competitionTimes();
    // qRound64 turns minutes times 60 into whole seconds. For example, 1.25 min becomes 75 s.
    times.halfTime = qRound64(valueOf(m_half));
    times.extraHalfTime = qRound64(valueOf(m_extra));
    times.breakTime = qRound64(valueOf(m_break));
    // Times the match clock cannot run (a half of 0 minutes) change nothing;
    // the dialog stays open for a correction.
    const QString refused = Config::checkCompetitionTimes(times);
    if (!refused.isEmpty()) {
        const QString text = tr("The field settings were not saved: %1").arg(refused);
        if (m_message) m_message(text, this);
        else ShadowDialog(text, this, 0).exec();
        return false;
    }
    // Config is changed before the file is written, so the values apply for this run even if the
    // save fails.
    m_config->competitionTimes() = times;

    const int index = m_fieldSizeCB->currentIndex();
    // qMax turns the -1 of an empty list into type 0.
    m_config->setFieldType(unsigned(qMax(index, 0)));

    FieldGeometry* zoo = m_config->fieldGeometry();
    // Bounded by both counts, so a geometry whose type count differs from the one fill saw cannot
    // be indexed past either.
    for (int i = 0; zoo && i < m_marks.size() && i < zoo->fieldTypeCount(); ++i) {
        FieldType& ft = zoo->fieldTypeRef(i);
        // Untouched marks save their stored floats unchanged, including values the box clamped to
        // 99.
        ft.defaultPenaltyDistance = float(valueOf(m_marks[i].penalty));
        ft.defaultStartDistance = float(valueOf(m_marks[i].start));
    }
    m_config->setCameraNumbers(m_cameraSB->value());

    const bool saved = m_config->saveSettings();
    // A non-empty saveRefusedMessage means the store declined to save. Otherwise the write itself
    // failed, and the text names the configuration file.
    if (!saved) {
        const QString notSaved = m_config->saveRefusedMessage();
        const QString text =
            !notSaved.isEmpty()
                ? tr("The field settings apply until the console is closed but were not saved: %1").arg(notSaved)
                : tr("The field settings could not be written to %1 (see the log). They apply until the "
                     "console is closed; check that the working folder is writable.")
                      .arg(QLatin1String(Config::fileName()));
        if (m_message) m_message(text, this);
        else ShadowDialog(text, this, 0).exec();
    }
    // The dialog closes whether or not the file was written; only a refusal of the times keeps it
    // open.
    close();
    return saved;
}

void FieldSettingsDlg::onClosePress() { close(); }
