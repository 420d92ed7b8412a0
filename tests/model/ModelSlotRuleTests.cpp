/*
 * Checks the rule that maps a sample rate and drive settings to a trained model slot. The first
 * test uses a fixed table of inputs and expected slots. The second round-trips every trained slot
 * through its stored settings, both with modelSlot and with modelSlotFor. Each ModelChoice is
 * built in field order ultra, drive type, ratio, attack.
 */
#include "model/ModelSlotRule.h"

#include <gtest/gtest.h>

#include <cmath>

using sorvane::kNoModelSlot;
using sorvane::modelSlotFor;

TEST (ModelSlotRule, SlotTable)
{
    // Each row is one call to modelSlotFor and the slot it must return; kNoModelSlot marks inputs
    // for which no model exists.
    struct Case
    {
        double rate;
        bool ultra;
        float driveType;
        bool ratio;
        bool attack;
        int slot;
    };
    // Without ultra, 32000 Hz, 22050 Hz and 44100.5 Hz return kNoModelSlot, yet 48000.5 Hz returns
    // a slot. With ultra set, 32000 Hz and 22050 Hz still map to slots. A NaN drive type gives no
    // slot.
    const Case cases[] = {
        { 44100, false, 2, false, true, 2 },
        { 48000, false, 4, true, false, 39 },
        { 88200, false, 4, true, false, 59 },
        { 44100, true, 0, false, true, 40 },
        { 44100, false, 0, false, false, 10 },
        { 48000, false, 0, false, true, 20 },
        { 96000, false, 2, false, true, 42 },
        { 176400, false, 1, true, true, 46 },
        { 192000, false, 3, false, false, 53 },
        { 48000, true, 2, false, true, 42 },
        { 32000, false, 2, false, true, kNoModelSlot },
        { 32000, true, 2, false, true, 42 },
        { 22050, false, 0, false, true, kNoModelSlot },
        { 22050, true, 4, true, false, 59 },
        { 44100.5, false, 0, false, true, kNoModelSlot },
        { 48000.5, false, 0, false, true, 40 },
        { 44100, false, 3.9f, false, true, 3 },              // truncated
        { 44100, false, 90.0f, false, true, 90 },            // an empty slot, still a slot
        { 44100, false, 100.0f, false, true, kNoModelSlot }, // beyond the arrays
        { 44100, false, NAN, false, true, kNoModelSlot },
    };

    // The streamed message names the failing row, since the two slot numbers alone do not identify
    // which case broke.
    for (const auto& c : cases)
        EXPECT_EQ (modelSlotFor ({ c.ultra, c.driveType, c.ratio, c.attack }, c.rate), c.slot)
            << c.rate << " Hz, ultra " << c.ultra << ", type " << c.driveType << ", ratio " << c.ratio << ", attack " << c.attack;
}

TEST (ModelSlotRule, TrainedSlotsAndTheirSettingsMatch)
{
    // The trainer names each slot by its settings, the plug-in picks slots by
    // the rule: both must meet on every trained model.
    using namespace sorvane;
    // Indexed by the family cast to int, so family 0 checks at 44100 Hz, 1 at 48000 Hz and 2 at
    // 96000 Hz; a family outside 0 to 2 would read past the array.
    constexpr double familyRates[] = { 44100.0, 48000.0, 96000.0 };
    for (int slot = 0; slot < kNumTrainedModels; ++slot)
    {
        const auto s = modelSlotSetting (slot);
        EXPECT_EQ (modelSlot (s.family, s.fastAttack, s.limit, s.recovery), slot);
        // Ultra is off, the recovery setting goes in as the float drive type, limit as ratio and
        // fastAttack as attack, matching the field order of the table above.
        const ModelChoice choice { false, (float) s.recovery, s.limit, s.fastAttack };
        EXPECT_EQ (modelSlotFor (choice, familyRates[(int) s.family]), slot) << slot;
    }
}
