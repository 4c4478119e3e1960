#pragma once

// How the script pages talk to the operator. The console installs its own
// message dialog and file browser here at start-up; tests install answers.

#include <QString>
#include <functional>

class QWidget;

namespace ScriptUi {

using MessageFn = std::function<void(QWidget* parent, const QString& text)>;
using QuestionFn = std::function<bool(QWidget* parent, const QString& text)>;
using WarningFn = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
using OpenFileFn =
    std::function<QString(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)>;

// A null function restores the built-in default.
void setMessage(MessageFn fn);
void setQuestion(QuestionFn fn);
void setWarning(WarningFn fn);
void setOpenFile(OpenFileFn fn);

// One-button message (the console's message dialog, kind 0).
void message(QWidget* parent, const QString& text);
// Yes/No question; true on yes.
bool question(QWidget* parent, const QString& text);
// Standard warning box with one OK button.
void warning(QWidget* parent, const QString& title, const QString& text);
// The file browser; empty text when cancelled.
QString openFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

} // namespace ScriptUi
