#include "helpers/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs in a temporary home; timers and async updaters need JUCE
// initialised for the whole run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const sorvane::test::ScopedTestHome home ("sorvane-test-home");
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
