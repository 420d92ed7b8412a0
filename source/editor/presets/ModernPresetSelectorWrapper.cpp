/*
 * Connects the selector to the preset manager and the preset folder. Each refresh scans the
 * folder, marks the current preset from the shown text, keeps the categories and scan note, and
 * hands them to the selector. A pick goes from the selector to selectPresetByIndex, which resolves
 * it against what the menu showed and loads it, then runs onChange and refreshes, checking after
 * each step that the browser still exists. The chosen file settles which of several same-named
 * files counts as selected. Every scan is added to the tally, which is mutable because scanFolder
 * is const.
 */
#include "ModernPresetSelectorWrapper.h"

#include "../../presets/PresetBox.h"
#include "../../presets/PresetScan.h"

#include <algorithm>

namespace
{
constexpr int refreshPollMs = 500;

// Walks the categories in order, pairing indices[i] with presets[i] only up to the shorter of the
// two; the first match wins. On no match the outputs are left as they were.
bool findEntry (const std::vector<PresetCategoryItem>& categories, int index,
                juce::String& category, juce::String& name)
{
    for (const auto& item : categories)
        for (size_t i = 0; i < item.indices.size() && (int) i < item.presets.size(); ++i)
            if (item.indices[i] == index)
            {
                category = item.name;
                name = item.presets[(int) i];
                return true;
            }

    return false;
}

juce::String selectedName (const ProcessorPresetManager& manager)
{
    return manager.getSelection().name;
}
} // namespace

ModernPresetSelectorWrapper::ModernPresetSelectorWrapper (ProcessorPresetManager* manager, std::function<void()> changeCallback)
    : presetManager (manager),
      onChange (std::move (changeCallback))
{
    // Only asserted; release builds do not check the pointer.
    jassert (presetManager != nullptr);

    addAndMakeVisible (presetSelector);
    presetSelector.onPresetSelected = [this] (int index)
    { selectPresetByIndex (index); };

    // refresh does not set lastShownText, so the first timer tick refreshes again whenever the
    // shown text is not empty.
    refresh();
    startTimer (refreshPollMs);
}

ModernPresetSelectorWrapper::~ModernPresetSelectorWrapper()
{
    stopTimer();
    // Cleared so that no pick reaches selectPresetByIndex while the members are torn down.
    presetSelector.onPresetSelected = nullptr;
}

void ModernPresetSelectorWrapper::refresh()
{
    refresh (scanFolder());
}

sorvane::PresetFolderScan ModernPresetSelectorWrapper::scanFolder() const
{
    // Every call walks the folder anew; nothing is cached between scans.
    auto scan = sorvane::scanPresetFolder (presetManager->presetFolder, presetManager->presetExtension);
    ++scanTally.scans;
    scanTally.foldersListed += scan.work.foldersListed;
    scanTally.entriesVisited += scan.work.entriesVisited;
    return scan;
}

void ModernPresetSelectorWrapper::refresh (const sorvane::PresetFolderScan& scan)
{
    const auto shownText = sorvane::presetShownText (*presetManager);
    // The shown text, possibly with "*" while modified, is reduced to a match text before the
    // current entry is marked.
    const auto list = sorvane::markCurrentPreset (scan, sorvane::presetMatchText (shownText));

    lastCategories = list.categories;
    scanNote = scan.limitNote;
    presetSelector.setTooltip (scanNote);
    presetSelector.setPresetList (list.categories, list.currentIndex, shownText);
}

void ModernPresetSelectorWrapper::collectAllPresets (const juce::File& folder, const juce::String& extension,
                                                     std::vector<juce::File>& out)
{
    sorvane::collectAllPresets (folder, extension, out);
}

int ModernPresetSelectorWrapper::getCurrentPresetIndex() const
{
    // Takes its own fresh scan rather than the last shown list.
    return sorvane::findPresetIndex (scanFolder().presets, selectedName (*presetManager));
}

void ModernPresetSelectorWrapper::selectPresetByIndex (int index)
{
    const SafePointer<ModernPresetSelectorWrapper> safe (this);

    // An empty file loads nothing, yet onChange and the refresh still run.
    if (const auto file = resolvePick (index); file != juce::File())
        loadPresetFile (file);

    // Checked after the load as well as after onChange, since either may delete the browser.
    if (safe == nullptr)
        return;

    if (onChange)
    {
        // The copy keeps the function object alive even if the browser holding onChange is deleted
        // during the call.
        auto callback = onChange; // may delete this browser
        callback();

        if (safe == nullptr)
            return;
    }

    refresh();
}

void ModernPresetSelectorWrapper::loadPresetFile (const juce::File& file)
{
    // Recorded before loading, so that selectedIndexIn and selectedPresetFile can prefer this
    // file.
    chosenFile = file;
    presetManager->loadPreset (file);
}

bool ModernPresetSelectorWrapper::findShownEntry (int index, juce::String& category, juce::String& name) const
{
    // A pick comes from the open menu, which keeps the list it was opened with.
    if (presetSelector.isMenuOpen())
        if (findEntry (presetSelector.getMenu()->getCategories(), index, category, name))
            return true;

    return findEntry (lastCategories, index, category, name);
}

juce::File ModernPresetSelectorWrapper::resolvePick (int index) const
{
    // A fresh scan, so the pick is checked against the folder as it is now.
    const auto flatList = scanFolder().presets;

    const auto inList = index >= 0 && index < (int) flatList.size();
    juce::String category, name;

    if (! findShownEntry (index, category, name))
        return inList ? flatList[(size_t) index] : juce::File();

    const auto isShownEntry = [&] (const juce::File& f)
    {
        return f.getFileNameWithoutExtension() == name && sorvane::presetCategoryOf (f, presetManager->presetFolder) == category;
    };

    if (inList && isShownEntry (flatList[(size_t) index]))
        return flatList[(size_t) index];

    // The folder changed since the menu was filled: find the entry it showed.
    const auto found = std::find_if (flatList.begin(), flatList.end(), isShownEntry);
    // For example, the menu showed "Warm" in "Pads" at 3; a file added earlier moved it to 4, so
    // index 3 fails the check and the search finds it at 4. The first match in flat order wins;
    // none loads nothing.
    return found != flatList.end() ? *found : juce::File();
}

int ModernPresetSelectorWrapper::selectedIndexIn (const std::vector<juce::File>& flatList) const
{
    const auto name = selectedName (*presetManager);

    // The chosen file counts only while its name is still the selection; after the host loads
    // another preset, the first file of that name is used instead.
    if (chosenFile.getFileNameWithoutExtension() == name)
        if (const auto found = std::find (flatList.begin(), flatList.end(), chosenFile); found != flatList.end())
            return (int) std::distance (flatList.begin(), found);

    return sorvane::findPresetIndex (flatList, name);
}

juce::File ModernPresetSelectorWrapper::selectedPresetFile() const
{
    const auto name = selectedName (*presetManager);

    // An empty name is what a delete leaves: it selects nothing, not a file named ".rcp".
    if (name.isEmpty())
        return {};

    const auto scan = scanFolder();
    const auto& flatList = scan.presets;

    const auto carriesName = [&name] (const juce::File& f)
    { return f.getFileNameWithoutExtension() == name; };

    // Only a file the browser lists, at the path it lists it under: a file
    // saved or loaded from anywhere else is not the browser's to delete.
    if (carriesName (chosenFile) && std::find (flatList.begin(), flatList.end(), chosenFile) != flatList.end())
        return chosenFile;

    // The entry the browser marks, as the user sees it.
    const auto marked = sorvane::markCurrentPreset (scan, name).currentIndex;
    // Bounds and name are both checked, since the marked index comes from matching against the
    // name alone.
    if (marked >= 0 && marked < (int) flatList.size() && carriesName (flatList[(size_t) marked]))
        return flatList[(size_t) marked];

    // Exactly one file of the name is needed; two or more unmarked ones give no file.
    if (std::count_if (flatList.begin(), flatList.end(), carriesName) == 1)
        return *std::find_if (flatList.begin(), flatList.end(), carriesName);

    return {};
}

void ModernPresetSelectorWrapper::resized()
{
    presetSelector.setBounds (0, 0, getWidth(), getHeight());
}

void ModernPresetSelectorWrapper::timerCallback()
{
    const auto shownText = sorvane::presetShownText (*presetManager);

    // Only a change of the shown text refreshes; a folder change alone appears at the next
    // refresh.
    if (shownText != lastShownText)
    {
        lastShownText = shownText;
        refresh();
    }
}
