/*
 * Shows the keyboard table from sections() in a frameless dialog: each section becomes a grid
 * whose heading spans both columns above one row per action and key, the grids sit side by side,
 * and an OK button below closes the dialog. The table keeps untranslated source strings marked
 * with QT_TRANSLATE_NOOP; the labels translate them when they are built.
 */
#include "widgets/ShortCutsWidget.h"

#include "widgets/DialogPanel.h"

#include "resources/PwResources.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QVector<ShortCutsWidget::Section>& ShortCutsWidget::sections()
{
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the program.
    static const QVector<Section> list = {
        {QT_TRANSLATE_NOOP("ShortCutsWidget", "SINGLE CONTROL"),
         {{QT_TRANSLATE_NOOP("ShortCutsWidget", "FLAT SHOOT"), "W"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "CHIP SHOOT"), "S"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "SUCK BALL"), "Ctrl"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "TURN LEFT"), "A"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "TURN RIGHT"), "D"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "UP"), "↑"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "DOWN"), "↓"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "LEFT"), "←"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "RIGHT"), "→"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "STOP"), "Shift"}}},
        {QT_TRANSLATE_NOOP("ShortCutsWidget", "REFEREE"),
         {{QT_TRANSLATE_NOOP("ShortCutsWidget", "HALT"), "Esc"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "STOP"), "Space"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "START"), "Enter"},
          {QT_TRANSLATE_NOOP("ShortCutsWidget", "FORCE START"), "F"}}},
    };
    return list;
}

ShortCutsWidget::ShortCutsWidget(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShortCutsWidget"));
    initPitchwrightResources();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("ShortCutsWidget"));
    buildUi();
}

void ShortCutsWidget::buildUi()
{
    QVBoxLayout* layout = addDialogPanel(this, QMargins(28, 20, 28, 20));
    // The layout's parent widget is the panel, so every label and the button become children of
    // the panel.
    QWidget* body = layout->parentWidget();

    auto* title = new QLabel(tr("SHORT CUTS"), body);
    title->setObjectName(QStringLiteral("shortcutsTitleLB"));
    layout->addWidget(title);

    // Sections side by side, each a heading over its action and key columns.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(36);
    for (const Section& section : sections()) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(6);
        // The context must match the one in the QT_TRANSLATE_NOOP markers, or the text stays
        // untranslated.
        auto* heading = new QLabel(QCoreApplication::translate("ShortCutsWidget", section.heading), body);
        heading->setObjectName(QStringLiteral("sectionLB"));
        grid->addWidget(heading, 0, 0, 1, 2);
        int row = 1;
        for (const Entry& e : section.entries) {
            auto* action = new QLabel(QCoreApplication::translate("ShortCutsWidget", e.action), body);
            action->setObjectName(QStringLiteral("actionLB"));
            // Keys are not translated; decoding as UTF-8 shows the arrow glyphs.
            auto* key = new QLabel(QString::fromUtf8(e.key), body);
            key->setObjectName(QStringLiteral("keyLB"));
            key->setAlignment(Qt::AlignCenter);
            grid->addWidget(action, row, 0);
            grid->addWidget(key, row, 1);
            ++row;
        }
        // A stretch row after the last entry keeps short sections at the top: the ten-entry
        // section stretches row 11, the four-entry one row 5, so both start on the same line.
        grid->setRowStretch(row, 1);
        columns->addLayout(grid);
    }
    layout->addLayout(columns);

    auto* ok = new QPushButton(tr("OK"), body);
    ok->setObjectName(QStringLiteral("okBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ShortCutsWidget::onOKBtn);
}

// close() only hides the dialog; it is not deleted, since WA_DeleteOnClose is not set here.
void ShortCutsWidget::onOKBtn() { close(); }
