/*
 * Supplies the single process-wide CBestPlayer instance, created on first use.
 */
#include "BestPlayer.h"

CBestPlayer& CBestPlayer::memory()
{
    static CBestPlayer instance;
    return instance;
}
