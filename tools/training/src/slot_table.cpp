/*
 * Converts between a slot number and its rate family, attack, limit and recovery by going through
 * the plug-in's shared slot rule in both directions. Each helper that finds a related slot decodes
 * the slot, edits one or two fields and encodes the result again. parentSlot links the slots into
 * a tree: a 48 kHz fast limit rec3 slot leads to the 44.1 kHz fast limit rec3 slot, then to 44.1
 * kHz fast limit rec0, which returns -1.
 */
#include "slot_table.h"

namespace sorvane::training
{
SlotSetting settingForSlot (int slot)
{
    const auto shared = sorvane::modelSlotSetting (slot);
    SlotSetting s;
    // The cast maps by underlying value, so both enums must list the families in the same order.
    s.family = static_cast<RateFamily> (shared.family);
    s.fastAttack = shared.fastAttack;
    s.limit = shared.limit;
    s.recovery = shared.recovery;
    return s;
}

int slotForSetting (const SlotSetting& s)
{
    return sorvane::modelSlot (static_cast<sorvane::RateFamily> (s.family), s.fastAttack, s.limit, s.recovery);
}

int compressTwinOf (int slot)
{
    SlotSetting s = settingForSlot (slot);
    s.limit = false;
    return slotForSetting (s);
}

int shorterRecoverySibling (int slot)
{
    SlotSetting s = settingForSlot (slot);
    // Recovery 0 is the shortest setting, so nothing shorter exists.
    if (s.recovery == 0)
        return -1;
    --s.recovery;
    return slotForSetting (s);
}

int parentSlot (int slot)
{
    const SlotSetting s = settingForSlot (slot);
    // Changing family comes before shortening recovery, so a slot outside 44.1 kHz is always one
    // step from a 44.1 kHz slot with the same recovery.
    if (s.family != RateFamily::rate44k)
    {
        SlotSetting base = s;
        base.family = RateFamily::rate44k;
        return slotForSetting (base);
    }
    if (s.recovery != 0)
    {
        SlotSetting base = s;
        base.recovery = 0;
        return slotForSetting (base);
    }
    return -1;
}

int numRates (RateFamily f)
{
    // Only the high-rate family has two rates, which familyRate alternates between.
    return f == RateFamily::highRate ? 2 : 1;
}

double familyRate (RateFamily f, int index)
{
    switch (f)
    {
        case RateFamily::rate44k: return 44100.0;
        case RateFamily::rate48k: return 48000.0;
        // Even indices give 88200 and odd ones 96000, so index 0 is 88200, 1 is 96000 and 2 is
        // 88200 again.
        case RateFamily::highRate: return index % 2 == 0 ? 88200.0 : 96000.0;
    }
    return 44100.0;
}

std::string describeSlot (int slot)
{
    static const char* const families[] = { "44.1k", "48k", "88.2/96k" };
    static const char* const recoveries[] = { "rec0 60ms", "rec1 150ms", "rec2 350ms", "rec3 800ms", "rec4 auto" };
    const SlotSetting s = settingForSlot (slot);
    // A 48 kHz, fast, compress, recovery 1 slot reads "48k fast comp rec1 150ms".
    return std::string (families[static_cast<int> (s.family)]) + (s.fastAttack ? " fast" : " slow")
           + (s.limit ? " limit " : " comp ") + recoveries[s.recovery];
}
} // namespace sorvane::training
