#pragma once

#include <QString>

class HealthStrip;
class QWidget;

// The field health on the set-up page: the strip on the last step, the
// transmitter of the real field, and the question before START when
// something is failed.
namespace SetupPageHealth {

HealthStrip* attach(QWidget* page);
// The transmitter of colour (0 yellow, 1 blue) is the field's radio; -1: none.
void watchTransmitter(int colour);
// What is failed, one reason a line (empty when nothing is).
QString failedText();
// Asks the operator whether to go on when something is failed; true when
// nothing is or the operator goes on anyway.
bool confirmStart(QWidget* parent);

} // namespace SetupPageHealth
