#pragma once

#include <QMargins>

class QVBoxLayout;
class QWidget;

// The visible body of the console's frameless, translucent dialogs: a framed
// panel (style "#shadowPanel") filling the dialog. Returns the panel's layout.
QVBoxLayout* addDialogPanel(QWidget* dialog, const QMargins& margins);
