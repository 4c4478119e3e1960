/*
 * Routes the script pages' dialogs through replaceable functions: each call uses the installed
 * function when one is set, else the built-in dialog or file browser. The functions live in
 * file-scope globals, so an install affects every page until a null function restores the default.
 */
#include "scripts/ui/ScriptUi.h"

#include "widgets/ShadowDialog.h"
#include "widgets/TFileDialog.h"

#include <QMessageBox>

namespace {
ScriptUi::MessageFn s_message;
ScriptUi::QuestionFn s_question;
ScriptUi::WarningFn s_warning;
ScriptUi::OpenFileFn s_openFile;
} // namespace

namespace ScriptUi {

void setMessage(MessageFn fn) { s_message = std::move(fn); }
void setQuestion(QuestionFn fn) { s_question = std::move(fn); }
void setWarning(WarningFn fn) { s_warning = std::move(fn); }
void setOpenFile(OpenFileFn fn) { s_openFile = std::move(fn); }

void message(QWidget* parent, const QString& text)
{
    // Returns at once when a function is installed, so the built-in dialog is never shown as well.
    if (s_message) return s_message(parent, text);
    ShadowDialog(text, parent, 0).exec();
}

bool question(QWidget* parent, const QString& text)
{
    if (s_question) return s_question(parent, text);
    // Only an exec result of exactly 1 counts as yes.
    return ShadowDialog(text, parent, 1).exec() == 1;
}

void warning(QWidget* parent, const QString& title, const QString& text)
{
    if (s_warning) return s_warning(parent, title, text);
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

QString openFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    if (s_openFile) return s_openFile(parent, caption, directory, filter);
    return TFileDialog::getOpenFileName(parent, caption, directory, filter);
}

} // namespace ScriptUi
