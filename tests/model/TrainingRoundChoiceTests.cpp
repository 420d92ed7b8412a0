// The trainer keeps, of all the rounds it measured, the one that gets exported:
// a round that drifts, boosts, squeezes quiet input or reduces less than its
// compress twin must never displace one that does none of that, however much
// better its other readings are.
#include "slot_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace training = sorvane::training;

namespace
{
training::Metrics soundRound()
{
    training::Metrics m;
    m.esr = 0.01;
    m.heldBelowGainDb = 0.2;
    m.boostDb = 0.1;
    m.orderDb = -1.0;
    for (auto& d : m.drives)
        d.driftDb = 0.2;
    return m;
}
} // namespace

TEST (TrainingRoundChoice, EachFaultCountsByHowFarItGoesPastItsLimit)
{
    struct Case
    {
        const char* what;
        void (*spoil) (training::Metrics&);
        double excessDb;
    };
    const Case cases[] = {
        { "none", [] (training::Metrics&) {}, 0.0 },
        { "quality misses only", [] (training::Metrics& m)
          { m.esr = 0.5; m.drives[0].jumpDb = 10.0; m.topRatio = 2.0; },
          0.0 },
        { "squeezed after 40 s", [] (training::Metrics& m)
          { m.heldBelowGainDb = 0.8; },
          0.3 },
        { "boost", [] (training::Metrics& m)
          { m.boostDb = 0.5; },
          0.2 },
        { "less than the compress twin", [] (training::Metrics& m)
          { m.orderDb = 0.35; },
          0.25 },
        { "a compress slot has no twin", [] (training::Metrics& m)
          { m.orderDb = std::nan (""); },
          0.0 },
        { "drift at two drives", [] (training::Metrics& m)
          { m.drives[0].driftDb = 0.9; m.drives[2].driftDb = 0.6; },
          0.5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        training::Metrics m = soundRound();
        c.spoil (m);
        EXPECT_NEAR (training::faultExcessDb (m), c.excessDb, 1e-9);
    }
}

TEST (TrainingRoundChoice, FewerFaultsWinOverBetterQuality)
{
    training::Metrics faultFree = soundRound();
    faultFree.esr = 0.2; // far off the error target
    training::Metrics faulty = soundRound();
    faulty.esr = 0.05;
    faulty.boostDb = 0.4; // adds gain, otherwise closer
    EXPECT_LT (training::shortfall (faulty), training::shortfall (faultFree));
    EXPECT_TRUE (training::keepsBetter (faultFree, faulty));
    EXPECT_FALSE (training::keepsBetter (faulty, faultFree));

    // Equal faults (or a difference below a hundredth of a dB): the lower shortfall, and a tie keeps the newer.
    training::Metrics closer = faulty;
    closer.boostDb = 0.405;
    closer.esr = 0.005;
    EXPECT_TRUE (training::keepsBetter (closer, faulty));
    EXPECT_FALSE (training::keepsBetter (faulty, closer));
    EXPECT_TRUE (training::keepsBetter (faulty, faulty));
}
