/*
 * Opens two processors at the same moment in an empty home, three rounds over. It checks the
 * preset folder then holds exactly one Default.rcp whose bytes equal each processor's saved state.
 */
#include "helpers/ProcessorFixture.h"
#include "presets/PresetTestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sorvane::test;

TEST (PresetFilesConcurrency, TwoInstancesOpeningTogetherLeaveOneValidDefault)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        TemporaryHome home;

        // A spin barrier: each thread increments, then yields until both have, so the two
        // makeProcessor calls start as close together as possible.
        std::atomic<int> ready { 0 };
        std::unique_ptr<GuipluginAudioProcessor> first, second;

        const auto open = [&ready] (std::unique_ptr<GuipluginAudioProcessor>& slot)
        {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            slot = makeProcessor();
        };

        std::thread a (open, std::ref (first));
        std::thread b (open, std::ref (second));
        a.join();
        b.join();

        const auto folder = home.presetFolder();
        // A single entry means neither a second default nor a leftover temporary file remains.
        EXPECT_EQ (entriesOf (folder), juce::StringArray ("Default.rcp"));

        const auto written = bytesOf (folder.getChildFile ("Default.rcp"));
        EXPECT_EQ (written, saveState (*first));
        EXPECT_EQ (written, saveState (*second));
    }
}
