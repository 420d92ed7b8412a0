#include "PresetBrowserTestSupport.h"
#include "PresetMenuTestSupport.h"

#include "editor/DialogTestSupport.h"
#include "helpers/TimingLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

// A folder of 10,000 presets: the browser opens, the menu opens and Next steps
// without scanning more than once per action.
using namespace sorvane::test;

namespace
{
constexpr int kFactoryPresets = 5000;
constexpr int kFolders = 5;
constexpr int kPresetsPerFolder = 1000;

juce::String presetName (int i) { return "Preset " + juce::String (i).paddedLeft ('0', 5); }
} // namespace

class ManyPresets : public PresetBrowserFixture
{
protected:
    void SetUp() override
    {
        // Each file carries its own name, as a saved preset does.
        auto tree = treeOf (saveState (*processor));
        const auto writeAs = [&] (const juce::File& file)
        {
            tree.setProperty (manager.currentPresetId, file.getFileNameWithoutExtension(), nullptr);
            juce::MemoryBlock block;
            juce::MemoryOutputStream out (block, false);
            tree.writeToStream (out);
            out.flush();
            writeBytes (file, block);
        };

        int n = 0;
        for (int i = 0; i < kFactoryPresets; ++i)
            writeAs (folder.getChildFile (presetName (n++) + ".rcp"));

        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kPresetsPerFolder; ++i)
                writeAs (folder.getChildFile ("Bank " + juce::String (f) + "/" + presetName (n++) + ".rcp"));

        // As users have it: a folder written long before it is browsed.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
            entry.getFile().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    }

    static void report (const char* what, double ms)
    {
        std::cout << "[ figures  ] " << what << ": " << juce::String (ms, 1) << " ms" << std::endl;
    }
};

TEST_F (ManyPresets, BrowserOpensAndNextStepsWithinTheirTimes)
{
    const auto openMs = cpuMillisecondsFor ([this]
                                            { makeArea(); });
    report ("browser opens with 10,000 presets (processor time)", openMs);
    EXPECT_LT (openMs, 1000.0 * kTimeLimitScale);

    ASSERT_EQ (browser().getShownCategories().size(), (size_t) kFolders + 1);
    EXPECT_EQ (browser().getShownCategories().front().presets.size(), kFactoryPresets + 1) << "with Default";

    // Processor time, not wall time: other builds may be loading the machine.
    double slowest = 0.0, total = 0.0, wall = 0.0;
    juce::String previous = selectedName();
    constexpr int presses = 20;

    for (int i = 0; i < presses; ++i)
    {
        double ms = 0.0;
        wall += millisecondsFor ([&]
                                 { ms = cpuMillisecondsFor ([this]
                                                            { area().nextPresetAction(); }); });
        slowest = std::max (slowest, ms);
        total += ms;

        EXPECT_NE (selectedName(), previous) << "Next loaded another preset";
        previous = selectedName();
    }

    report ("Next, mean of 20 (processor time)", total / presses);
    report ("Next, slowest of 20 (processor time)", slowest);
    report ("Next, mean of 20 (wall clock)", wall / presses);
    EXPECT_LT (slowest, 50.0 * kTimeLimitScale);
}

TEST_F (ManyPresets, MenuOpensWithTheCurrentCategoryWithinASecond)
{
    SKIP_WITHOUT_DISPLAY();
    makeArea();
    parent->setBounds (100, 100, 687, 606);
    area().placeInDesignSpace (687.0f / 1250.0f);
    parent->addToDesktop (0);
    parent->setVisible (true);

    // The current preset is one of the 5,000 "Factory" presets.
    manager.loadPreset (folder.getChildFile (presetName (4321) + ".rcp"));
    browser().refresh();

    auto& selector = browser().presetSelector;
    const auto ms = millisecondsFor ([&]
                                     {
        selector.showMenu();
        EXPECT_TRUE (dispatchUntil ([&] { return selector.getMenu()->getSubMenu()->isVisible(); })); });
    report ("menu opens with its 5,001-preset category", ms);
    EXPECT_LT (ms, 1000.0 * kTimeLimitScale);

    const auto& items = selector.getMenu()->getSubMenu()->getItems();
    EXPECT_EQ (items.size(), (size_t) kFactoryPresets + 1);
    EXPECT_TRUE (std::any_of (items.begin(), items.end(), [] (const auto& item)
                              { return item.isCurrent && item.name == presetName (4321); }));

    selector.hideMenu();
    runPostedSteps();
}
