#pragma once

#include "match/RefereeActions.h"
#include "match/ui/RefereePageLayout.h"

#include <Qt>
#include <vector>

// A command button of the referee page and the action it runs; the four
// match controls also carry the keys that press them and the tip that names
// those keys (untranslated, in the page's translation context).
struct RefereeCommandButton {
    QPushButton* RefereePageLayout::*button;
    RefereeAction action;
    const char* tip = nullptr;
    Qt::Key keys[2] = {Qt::Key(0), Qt::Key(0)};
};

// Every command button of the page: the page connects them, binds their
// keys and enables them from this one table.
const std::vector<RefereeCommandButton>& refereeCommandButtons();
