#pragma once

#include "ModernPresetSelector.h"
#include "../../presets/PresetScan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ProcessorPresetManager;

/**
    The preset browser: the selector filled from a scan of the preset folder.

    Every refresh scans the folder anew and hands the selector the categories,
    the marked entry's flat index and the shown text (the selected name, with
    "*" while modified). A 500 ms timer refreshes whenever the shown text
    changes, so presets loaded by the host or any other path show up.

    The browser also remembers the file it last loaded or saved (the chosen
    file): with several presets of one name, that one is "the selected
    preset" for stepping and deleting while it still carries the selected name.
*/
class ModernPresetSelectorWrapper : public juce::Component,
                                    private juce::Timer
{
public:
    /** manager must outlive the browser; onChange runs after each menu pick. */
    ModernPresetSelectorWrapper (ProcessorPresetManager* manager, std::function<void()> onChange);
    ~ModernPresetSelectorWrapper() override;

    /** Rescans the folder and hands the result to the selector. */
    void refresh();

    /** Scans the preset folder, adding what it cost to getScanTally(). */
    sorvane::PresetFolderScan scanFolder() const;

    /** What every scan of this browser has cost together: scans made (walks
        and reused ones), folders listed and entries looked at. */
    struct ScanTally
    {
        int scans = 0;
        int foldersListed = 0;
        int entriesVisited = 0;
    };
    const ScanTally& getScanTally() const noexcept { return scanTally; }

    /** Hands the selector a scan just taken of the preset folder. */
    void refresh (const sorvane::PresetFolderScan& scan);

    /** The flat preset list under folder (depth first, each folder's presets after its sub-folders'). */
    static void collectAllPresets (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& out);

    /** The first flat position whose name is the selected name, or -1. */
    int getCurrentPresetIndex() const;

    /**
        Loads the preset picked at a flat index, then calls onChange and refreshes.

        The index is checked against the entry the menu showed for it: when the
        folder has changed since, the preset of that name in that category is
        loaded instead, and nothing when it is gone. An index outside the list
        loads nothing.
    */
    void selectPresetByIndex (int index);

    /** Loads a preset file and remembers it as the chosen file. */
    void loadPresetFile (const juce::File& file);

    /** Remembers the file last loaded or saved; an empty file forgets it. */
    void setChosenFile (const juce::File& file) { chosenFile = file; }
    const juce::File& getChosenFile() const noexcept { return chosenFile; }

    /** The position of the selected preset in flatList: the chosen file while it
        still carries the selected name, else the first file of that name; -1 for none. */
    int selectedIndexIn (const std::vector<juce::File>& flatList) const;

    /**
        The one file that is the selected preset, or none: the chosen file while
        it carries the selected name, else the entry the browser marks, else the
        only file carrying the name. Several unmarked files of the name: none.
        Always a file of the flat list, at the path the list holds.
    */
    juce::File selectedPresetFile() const;

    void resized() override;

    ModernPresetSelector presetSelector;
    ProcessorPresetManager* const presetManager;
    std::function<void()> onChange;

    /** The categories the last refresh handed the selector. */
    const std::vector<PresetCategoryItem>& getShownCategories() const noexcept { return lastCategories; }

    /** What the last refresh could not list (a limit of the scan was reached),
        also shown as the selector's tooltip; empty normally. */
    const juce::String& getScanNote() const noexcept { return scanNote; }

private:
    void timerCallback() override;

    /** What stands at a flat index in the list last shown: the menu's when it was
        opened, else the last refresh's. False when no shown entry has the index. */
    bool findShownEntry (int index, juce::String& category, juce::String& name) const;

    /** The file at index when it is the shown entry, else that entry's file now. */
    juce::File resolvePick (int index) const;

    std::vector<PresetCategoryItem> lastCategories;
    juce::String scanNote;
    juce::String lastShownText;
    juce::File chosenFile;
    mutable ScanTally scanTally;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelectorWrapper)
};
