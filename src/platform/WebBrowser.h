#pragma once

#include <QString>
#include <functional>

class QObject;
class QUrl;

// Opens a web address with the desktop's opener (xdg-open). A detached start
// would count as success even when no browser is set up: the opener then
// ends at once with an error, which is reported here.
namespace WebBrowser {

using Failed = std::function<void(const QString& reason)>;

// Calls failed(reason) - at once or later from the event loop - when the
// address could not be opened; nothing when it was. The running opener
// belongs to context. opener: the program to run (tests give their own).
void open(const QUrl& url, QObject* context, const Failed& failed, const QString& opener = QStringLiteral("xdg-open"));

} // namespace WebBrowser
