/*
 * Builds one roster row: a check box, a colour icon, a label, and number and role boxes that stay
 * disabled until the row is checked. Checking the row enables the boxes, colours the icon and
 * emits changeSelect. A pick made by the operator passes the box's item-data key to onNumberChose
 * or onRoleChose, which emit it. A number pick also emits numberChange with 0 for none. The roster
 * keeps the current choices through setNumberText and setRoleText, and it refills the boxes from
 * its offers with signals blocked. Role names are shown translated in the MemberSubWidget context
 * while the item data keeps the keys.
 */
#include "setup/ui/ItemWidget.h"

#include "setup/RosterRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const char* kGrey = ":/Pitchwright3/Resources/teamGraySmall.png";

QString colourIcon(TeamColor colour)
{
    // Any colour other than YELLOW gets the blue icon.
    return colour == YELLOW ? QStringLiteral(":/Pitchwright3/Resources/teamYellowSmall.png")
                            : QStringLiteral(":/Pitchwright3/Resources/teamBlueSmall.png");
}

} // namespace

// The role texts live in the roster's translation context.
[[maybe_unused]] static const char* const kRoleTexts[] = {
    QT_TRANSLATE_NOOP("MemberSubWidget", "Kicker"),   QT_TRANSLATE_NOOP("MemberSubWidget", "Middle"),
    QT_TRANSLATE_NOOP("MemberSubWidget", "Receiver"), QT_TRANSLATE_NOOP("MemberSubWidget", "Defender"),
    QT_TRANSLATE_NOOP("MemberSubWidget", "Tier"),     QT_TRANSLATE_NOOP("MemberSubWidget", "Goalie")};

// Both choices start as Roster::none(), so a new row reports no number and no role.
ItemWidget::ItemWidget(TeamColor colour, int index, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_index(index), m_number(Roster::none()), m_role(Roster::none())
{
    setObjectName(QStringLiteral("itemWidget%1").arg(index));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(10);

    m_check = new QCheckBox(this);
    m_check->setObjectName("playerCheck");
    m_check->setFixedSize(20, 20);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(30, 30);
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap(kGrey));
    auto* label = m_playerLB = new QLabel(this);
    label->setStyleSheet("font-family: \"Microsoft YaHei\"; font-size: 13px;");
    m_numberBox = new QComboBox(this);
    m_numberBox->setObjectName("numberBox");
    m_numberBox->setFixedWidth(60);
    m_roleBox = new QComboBox(this);
    m_roleBox->setObjectName("roleBox");
    m_roleBox->setFixedWidth(80 + 20);
    layout->addWidget(m_check);
    layout->addWidget(m_icon);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(m_numberBox);
    layout->addWidget(m_roleBox);

    // The role box is still empty here, so only the label gets its text.
    retranslateUi();
    m_numberBox->setEnabled(false);
    m_roleBox->setEnabled(false);

    // setChecked goes through toggled too, so a checked row set from code also enables its boxes
    // and emits changeSelect.
    connect(m_check, &QCheckBox::toggled, this, &ItemWidget::selected);
    // activated fires only on the operator's picks, not on setCurrentIndex, so refills and
    // chooseNumber do not emit twice through this path.
    connect(m_numberBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { onNumberChose(m_numberBox->itemData(i).toString()); });
    connect(m_roleBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { onRoleChose(m_roleBox->itemData(i).toString()); });
}

bool ItemWidget::isChecked() const { return m_check->isChecked(); }

void ItemWidget::setChecked(bool on) { m_check->setChecked(on); }

void ItemWidget::selected(bool on)
{
    m_numberBox->setEnabled(on);
    m_roleBox->setEnabled(on);
    m_icon->setPixmap(QPixmap(on ? colourIcon(m_colour) : QString(kGrey)));
    emit changeSelect(m_colour, on);
}

void ItemWidget::onNumberChose(const QString& number)
{
    emit numChose(number);
    // For example, "7" sends 7, and the none key sends 0.
    emit numberChange(m_colour, m_index, number == Roster::none() ? 0 : number.toInt());
}

void ItemWidget::onRoleChose(const QString& role) { emit roleChose(role); }

bool ItemWidget::chooseNumber(const QString& number)
{
    const int i = m_numberBox->findData(number);
    if (i < 0) return false;
    // setCurrentIndex does not fire activated, so the signals are sent by calling onNumberChose
    // directly.
    m_numberBox->setCurrentIndex(i);
    onNumberChose(number);
    return true;
}

bool ItemWidget::chooseRole(const QString& role)
{
    const int i = m_roleBox->findData(role);
    if (i < 0) return false;
    // As with numbers, the role signal is emitted by hand because setting the index is silent.
    m_roleBox->setCurrentIndex(i);
    onRoleChose(role);
    return true;
}

void ItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

// The label and the roles' names; the choice stays.
void ItemWidget::retranslateUi()
{
    m_playerLB->setText(tr("Player"));
    for (int i = 0; i < m_roleBox->count(); ++i) {
        const QString key = m_roleBox->itemData(i).toString();
        // The none key is left as it is shown, untranslated.
        if (key != Roster::none())
            m_roleBox->setItemText(i, QCoreApplication::translate("MemberSubWidget", key.toUtf8().constData()));
    }
}

void ItemWidget::fill(QComboBox* box, const QStringList& keys, const QString& current, bool translate)
{
    // Blocking keeps clear() and the re-adding of items from firing the box's change signals while
    // it is rebuilt.
    const QSignalBlocker block(box);
    box->clear();
    for (const QString& key : keys) {
        const QString shown = translate && key != Roster::none()
                                  ? QCoreApplication::translate("MemberSubWidget", key.toUtf8().constData())
                                  : key;
        box->addItem(shown, key);
    }
    // A current value that the offer lacks gives findData -1, and qMax turns that into the first
    // entry. For example, current "4" with offer "---", "3", "5" shows "---".
    box->setCurrentIndex(qMax(0, box->findData(current)));
}

// Numbers are shown as their keys, and only role names are translated.
void ItemWidget::refreshNumbers(const QStringList& offer) { fill(m_numberBox, offer, m_number, false); }

void ItemWidget::refreshRoles(const QStringList& offer) { fill(m_roleBox, offer, m_role, true); }
