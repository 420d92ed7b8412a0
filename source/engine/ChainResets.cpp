/*
 * Carries out what each chain event clears or settles through the stages it holds references to,
 * and counts silent ticks to put the chain at rest. prepare sets the silent-tick threshold;
 * noteInput for each piece and endTick at each powered tick end must be called for rest to start.
 */
#include "ChainResets.h"

#include <cmath>

namespace sorvane
{
void ChainResets::prepare (double sampleRate, int tickLength) noexcept
{
    // With 0.5 s at 48 kHz and 512-sample ticks, 24000 / 512 = 46.875, so rest needs 47 silent
    // ticks in a row.
    restAfterTicks = (int) std::ceil (restSeconds * sampleRate / tickLength);
    leaveRest();
    tickHeardInput = false;
}

void ChainResets::clearSignalStates() noexcept
{
    chain.compressor.clearSignal();
    chain.equaliser.resetStates();
    chain.output.width.resetFilters();
    chain.output.makeup.clearSignal();
}

void ChainResets::clearChainStates() noexcept
{
    clearSignalStates();
    chain.compressor.needle.clearWindows();
    chain.models.settleAllModels();
    chain.delay.reset();
}

void ChainResets::faultStarts() noexcept
{
    // Nothing but the models in use took the input in.
    clearSignalStates();
    chain.models.settleActiveModels();
}

void ChainResets::nonNumberInOutput() noexcept
{
    clearChainStates();
    chain.output.makeup.reset();
    chain.meters.tick = {};
    for (auto* follower : chain.meters.followers)
        if (*follower != nullptr)
            (*follower)->envelope = 0.0f;
    for (auto* level : chain.meters.levels)
        level->store (0.0f);
}

void ChainResets::release() noexcept
{
    chain.equaliser.release();
    chain.compressor.release();
    chain.models.release();
    chain.output.release();
}

void ChainResets::enterRest() noexcept
{
    clearChainStates();
    chain.compressor.settleSignal();
    chain.compressor.setModelsAtRest (true);
    atRest = true;
}

void ChainResets::leaveRest() noexcept
{
    chain.compressor.setModelsAtRest (false);
    atRest = false;
    silentTicks = 0;
}

void ChainResets::endTick (bool switchRunning) noexcept
{
    // One piece with sound in the tick sets the count back to zero, and rest is held off while a
    // model switch runs so the switch can finish.
    silentTicks = tickHeardInput ? 0 : silentTicks + 1;
    tickHeardInput = false;
    if (! atRest && silentTicks >= restAfterTicks && ! switchRunning)
        enterRest();
}
} // namespace sorvane
