#pragma once

// Registers the compiled pictures and style sheet. Safe to call more than
// once; every user of the resources calls it before the first lookup (a
// static library's own registration may be dropped by the linker).
void initPitchwrightResources();
