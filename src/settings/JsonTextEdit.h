#pragma once

#include "base/TextEncoding.h"

#include <QByteArray>
#include <QJsonObject>

// A settings save as an edit of the file's text: only the values that differ
// between the document the text holds and the changed document are written,
// each in place of the old value's bytes; keys the changed document adds go
// after the last member of their object, keys it dropped are cut out with
// their comma. Everything else keeps its bytes.
namespace JsonTextEdit {

// *out: text with after's values. *encoding is the text's (UTF-8 or GBK); a
// new value GBK cannot hold turns the whole text into UTF-8 and says so
// there. False when the text is no JSON object the edit can follow.
bool apply(const QByteArray& text, TextEncoding* encoding, const QJsonObject& before, const QJsonObject& after,
           QByteArray* out);

} // namespace JsonTextEdit
