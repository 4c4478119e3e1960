#pragma once

#include <QString>

// The operator's part of the README, shown by HELP without a browser or
// network: the README with the sections for developers left out (source
// layout, tests, performance figures, ...).
namespace OperatorGuide {

// The guide made from README markdown text.
QString fromReadme(const QString& markdown);

// The guide made from the README built into the console; empty when it is
// missing.
QString builtIn();

} // namespace OperatorGuide
