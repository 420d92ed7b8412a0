#include "editor/EditorFixture.h"
#include "presets/PresetTestHome.h"
#include "presets/PresetScan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sorvane::test;

// LV2 hosts restore state on their own thread while the editor is open: the
// browser's reads of the name, the flag and the tree, and the preset actions
// on the message thread, must never race the restore (the suite runs under
// ThreadSanitizer).
class EditorRestoreConcurrency : public EditorFixture
{
protected:
    TemporaryHome home;

    juce::MemoryBlock stateNamed (const juce::String& name, bool modified)
    {
        auto& manager = *host.processor->presetManager;
        const auto before = manager.getSelection();
        manager.setSelection (name, modified);
        auto block = saveState (*host.processor);
        manager.setSelection (before.name, before.modified);
        return block;
    }
};

TEST_F (EditorRestoreConcurrency, RestoresOnAHostThreadWhileTheBrowserReadsAndActs)
{
    // The processor (and its preset folder) belong to this test's home.
    host.processor = makeProcessor();
    auto& editor = host.open();
    auto* area = editor.getPresetArea();
    ASSERT_NE (area, nullptr);
    auto& browser = *area->getBrowser();
    auto& manager = *host.processor->presetManager;

    const auto alpha = stateNamed ("Alpha", true);
    const auto beta = stateNamed ("Beta", false);
    manager.savePresetInternal (nullptr, manager.presetFolder.getChildFile ("Beta.rcp"));

    std::atomic<bool> stop { false };
    std::thread restorer ([&]
                          {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& block = i % 2 == 0 ? alpha : beta;
            host.processor->setStateInformation (block.getData(), (int) block.getSize());

            juce::MemoryBlock saved;
            host.processor->getStateInformation (saved);
        } });

    juce::StringArray seen;
    for (int i = 0; i < 300; ++i)
    {
        const auto shown = sorvane::presetShownText (manager);
        if (! seen.contains (shown))
            seen.add (shown);

        browser.refresh();
        browser.getCurrentPresetIndex();

        if (i % 50 == 0)
        {
            manager.savePresetInternal (nullptr, manager.presetFolder.getChildFile ("Saved " + juce::String (i) + ".rcp"));
            manager.setSelection ({}, false); // as a delete leaves it
        }

        pumpMessages (1); // attachments and timers catch up
    }

    stop = true;
    restorer.join();

    // Only whole selections were ever seen: a restored one or one set here.
    for (const auto& shown : seen)
        EXPECT_TRUE (shown == "Alpha*" || shown == "Beta" || shown.startsWith ("Saved ") || shown.isEmpty()
                     || shown == "Default")
            << shown;
}
