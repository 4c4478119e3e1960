/*
 * Places an auto-filled framed panel over the whole dialog through a zero-margin outer layout and
 * returns a layout inside it with the caller's margins.
 */
#include "widgets/DialogPanel.h"

#include <QFrame>
#include <QVBoxLayout>

QVBoxLayout* addDialogPanel(QWidget* dialog, const QMargins& margins)
{
    auto* panel = new QFrame(dialog);
    panel->setObjectName(QStringLiteral("shadowPanel"));
    panel->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margins);
    return layout;
}
