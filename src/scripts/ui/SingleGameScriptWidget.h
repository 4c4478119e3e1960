#pragma once

#include "widgets/TranslatedTexts.h"

#include <QString>
#include <QWidget>

class MultiStraComboBox;
class PlayChoiceTable;
class QComboBox;
class QLabel;
class QListWidgetItem;
class QPushButton;
class ScriptCatalogue;

// Game-mode script choice of one team: package chooser, one row per play,
// the colour switch, and the apply that writes the package and team settings.
class SingleGameScriptWidget : public QWidget
{
    Q_OBJECT
public:
    // colour: 0 yellow, 1 blue.
    explicit SingleGameScriptWidget(int colour, QWidget* parent = nullptr, ScriptCatalogue* catalogue = nullptr);

    int colour() const { return m_colour; }
    void setColour(int colour);
    // Fills the package chooser, making the remembered package current.
    void initDefaultGroup();
    void setSelectedPackageName(const QString& name) { m_selectedPackageName = name; }
    QString selectedPackageName() const { return m_selectedPackageName; }
    // The package file name of a name as the chooser shows it ("Default" translated).
    QString fileNameOf(const QString& shown) const;
    // Both colour buttons visible and the team header hidden, or the reverse.
    void showColourSwitch(bool on);
    // Checks the button of colour (0 yellow, 1 blue) without emitting anotherChecked.
    void checkColour(int colour);
    // Game-mode apply (writes the package file and the team's settings).
    bool applyGame();

    QComboBox* packageBox() const { return m_packageBox; }
    PlayChoiceTable* table() const { return m_table; }
    QPushButton* yellowButton() const { return m_yellowBtn; }
    QPushButton* blueButton() const { return m_blueBtn; }
    QLabel* headerLabel() const { return m_header; }
    MultiStraComboBox* multiBox() const { return m_multi; }

signals:
    void anotherChecked(int index);

public slots:
    void onTableRowChanged(int row);
    void onMEditTextChanged(const QString& text);
    void onBashNameIndexChanged(QListWidgetItem* item);
    void onInitIndexChanged(int index);
    void onYellowBtnPress();
    void onBlueBtnPress();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void updateHeader();

    int m_colour;
    ScriptCatalogue* m_catalogue;
    QString m_selectedPackageName = "Default";
    QLabel* m_header = nullptr;
    TranslatedTexts m_texts{staticMetaObject.className()};
    QPushButton* m_yellowBtn = nullptr;
    QPushButton* m_blueBtn = nullptr;
    QComboBox* m_packageBox = nullptr;
    PlayChoiceTable* m_table = nullptr;
    MultiStraComboBox* m_multi = nullptr;
};
