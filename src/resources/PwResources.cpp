/*
 * Registers the compiled resource bundle once, however often initialisation is called.
 */
#include "resources/PwResources.h"

#include <QtGlobal>

static void registerOnce() { Q_INIT_RESOURCE(pitchwright); }

void initPitchwrightResources()
{
    static const bool done = (registerOnce(), true);
    Q_UNUSED(done);
}
