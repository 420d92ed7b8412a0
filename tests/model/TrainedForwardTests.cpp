// The embedded drive models run through the plug-in's runtime must compute
// exactly what the training tool computed for them (sorvane_export writes the
// fixture together with the model files).
#include "model/EmbeddedModels.h"
#include "model/TrainedForwardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace sorvane::test;

TEST (TrainedModels, RuntimeReproducesTheTrainersForwardPass)
{
    using namespace sorvane::test::trained;
    const std::vector<float> in (probe, probe + probeLength);
    for (size_t i = 0; i < std::size (slots); ++i)
    {
        SCOPED_TRACE (slots[i]);
        const auto out = runEmbeddedModel (slots[i], in);
        double worst = 0.0;
        for (int k = 0; k < probeLength; ++k)
            worst = std::max (worst, (double) std::abs (out[(size_t) k] - outputs[i][k]));
        EXPECT_LE (worst, 1e-5);
    }
}
