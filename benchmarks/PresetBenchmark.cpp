/*
 * Writes a large preset folder from a processor's saved state, then times a scan that must walk
 * the folder against one that serves the last walk again. It times the browser opening in both
 * cases and twenty Next presses. When a desktop exists, it also times opening the menu on a large
 * category. touch and manyPresets::age decide which kind of scan follows, so each timing is set up
 * by the call before it.
 */
#include "Benchmarks.h"
#include "editor/presets/PresetBrowserArea.h"
#include "engine/PluginProcessor.h"
#include "helpers/ManyPresetFolder.h"
#include "helpers/ProcessorFixture.h"
#include "presets/PresetBox.h"
#include "presets/PresetScan.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

using namespace sorvane::test;
using namespace sorvane::test::manyPresets;

namespace
{
bool hasDesktop()
{
    const auto* display = std::getenv ("DISPLAY");
    // Requires a non-empty DISPLAY and at least one display known to the framework.
    return display != nullptr && *display != 0 && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

bool dispatchUntil (const std::function<bool()>& condition)
{
    // Pumps the message loop about a millisecond at a time, at most 5,000 times. It returns the
    // condition's final value, so a timeout shows as false.
    for (int i = 0; i < 5000 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return condition();
}

/** Opening the menu until the current preset's category shows its presets,
    as a click on the selector does: the first time, and the best of 5 after. */
std::pair<double, double> secondsToOpenTheMenu (PresetBrowserArea& area)
{
    auto& selector = area.getBrowser()->presetSelector;
    double first = 0.0, best = 1e30;
    // Six opens: the first is kept alone and the best of the other five is kept as the repeat
    // figure.
    for (int i = 0; i < 6; ++i)
    {
        const auto t = sorvane::bench::bestSeconds (1, [&]
                                                    {
            selector.showMenu();
            // The time includes dispatching until the sub-menu is visible, not just the call that
            // shows the menu.
            dispatchUntil ([&] { return selector.getMenu()->getSubMenu()->isVisible(); }); });
        if (i == 0)
            first = t;
        else
            best = std::min (best, t);
        selector.hideMenu();
        // Closing the menu and giving it 50 ms keeps one open from running into the next.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return { first, best };
}

} // namespace

// A big preset folder: scanning it, opening the browser and its menu on it,
// and stepping with Next. The tests bound the work of each; this times it.
// The menu needs a desktop (xvfb-run).
void sorvane::bench::runPresetBenchmark()
{
    auto p = makeProcessor();
    auto& manager = *p->presetManager;
    manyPresets::write (manager, treeOf (saveState (*p)));
    const auto& folder = manager.presetFolder;
    const auto scan = [&]
    { return sorvane::scanPresetFolder (folder, manager.presetExtension); };

    std::printf ("\npresets, a folder of %d presets in %d sub-folders and itself (best of 5):\n",
                 kFactoryPresets + kFolders * kPresetsPerFolder + 1, kFolders);

    // A folder changed a moment ago is walked by every scan.
    const auto touch = [&folder]
    { folder.setLastModificationTime (juce::Time::getCurrentTime()); };
    // Each of the five scans is preceded by a touch, so every one is a full walk.
    const auto walk = sorvane::bench::bestSeconds (5, [&]
                                                   { touch(); scan(); });
    touch();
    // One more touched scan supplies the counts. The per-entry figure is the walk time in
    // microseconds divided by the entries looked at.
    const auto work = scan().work;
    std::printf ("  scan, a full walk:                  %7.2f ms (%d folders listed, %d entries looked at: %.2f us each)\n",
                 walk * 1e3, work.foldersListed, work.entriesVisited, walk * 1e6 / work.entriesVisited);

    manyPresets::age (folder);
    // After aging, this scan makes the walk that the next five scans serve again.
    scan();
    const auto reused = sorvane::bench::bestSeconds (5, scan);
    std::printf ("  scan, the last walk served again:   %7.2f ms (%.3f of a walk)\n", reused * 1e3, reused / walk);

    juce::Component parent;
    std::unique_ptr<PresetBrowserArea> area;
    const auto open = [&]
    {
        // The old area is destroyed before the new one is built, so two never exist at once.
        area.reset();
        area = std::make_unique<PresetBrowserArea> (manager, parent);
    };
    const auto openOnAChange = sorvane::bench::bestSeconds (5, [&]
                                                            { touch(); open(); });
    // Age, then scan once, so the untimed walk is done and the five opens below reuse it.
    manyPresets::age (folder);
    scan();
    std::printf ("  browser opens:                      %7.2f ms (walking the folder), %.2f ms (the walk served again)\n",
                 openOnAChange * 1e3, sorvane::bench::bestSeconds (5, open) * 1e3);

    double slowest = 0.0, total = 0.0;
    constexpr int presses = 20;
    for (int i = 0; i < presses; ++i)
    {
        // Each press is timed on its own, for the mean and the slowest.
        const auto t = sorvane::bench::bestSeconds (1, [&]
                                                    { area->nextPresetAction(); });
        slowest = std::max (slowest, t);
        total += t;
    }
    std::printf ("  Next:                               %7.2f ms mean of %d, slowest %.2f ms\n", total / presses * 1e3, presses, slowest * 1e3);

    if (! hasDesktop())
    {
        std::printf ("  menu opens: skipped (no desktop; run under xvfb-run)\n");
        return;
    }

    // On the desktop as the editor shows it, the current preset among the 5,000 of "Factory".
    parent.addAndMakeVisible (*area);
    area->placeInDesignSpace (687.0f / 1250.0f);
    parent.setBounds (100, 100, 687, 606);
    parent.addToDesktop (0);
    parent.setVisible (true);
    // Loading a preset from the folder and refreshing the browser makes the large category the
    // current one before the menu opens.
    manager.loadPreset (folder.getChildFile (presetName (4321) + ".rcp"));
    area->getBrowser()->refresh();

    const auto [first, again] = secondsToOpenTheMenu (*area);
    std::printf ("  menu opens on a 5,001-preset category: %7.1f ms the first time, %.1f ms again\n", first * 1e3, again * 1e3);
    // The area is destroyed before its parent leaves the desktop.
    area.reset();
    parent.removeFromDesktop();
}
