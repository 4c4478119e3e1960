#pragma once

#include <QString>

// The operator guide (docs/operator-guide.md), built into the console so
// HELP shows it without a browser or network.
namespace OperatorGuide {

// The guide's markdown text; empty when it is missing from the build.
QString builtIn();

} // namespace OperatorGuide
