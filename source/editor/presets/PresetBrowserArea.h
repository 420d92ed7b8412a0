#pragma once

#include "ModernPresetSelectorWrapper.h"
#include "../EditorLayout.h"
#include "../VectorButtons.h"

#include <functional>
#include <memory>

class ProcessorPresetManager;

/**
    The editor's preset area: the preset browser and the previous, next, save
    and delete buttons, each at its place in the editor's design space.

    The area itself covers the smallest rectangle holding all five and takes
    no clicks of its own; the editor places it with placeInDesignSpace from
    resized(). Dialogs are shown over, and the menu's overlay covers, the
    component given as dialog parent (the editor).

    The five actions are function objects the buttons and the browser call.
    Each one stops cleanly when the area (or the editor) is deleted while its
    dialog is open.
*/
class PresetBrowserArea : public juce::Component
{
public:
    /** manager must outlive the area; dialogParent is the editor that holds it. */
    PresetBrowserArea (ProcessorPresetManager& manager, juce::Component& dialogParent);
    ~PresetBrowserArea() override;

    /** The area's rectangle in the 1250 x 1102 design space. */
    static constexpr sorvane::editor::DesignRect designBounds()
    {
        using namespace sorvane::editor;
        const auto left = kPresetBrowserBounds.x;
        const auto top = kPresetBrowserBounds.y;
        const auto right = kDeleteButtonBounds.x + kDeleteButtonBounds.width;
        const auto bottom = kPresetBrowserBounds.y + kPresetBrowserBounds.height;
        return { left, top, right - left, bottom - top };
    }

    /** Where a child of the design space stands inside the area. */
    static constexpr sorvane::editor::DesignRect toLocal (sorvane::editor::DesignRect r)
    {
        return { r.x - designBounds().x, r.y - designBounds().y, r.width, r.height };
    }

    /** Places the area at designBounds() drawn at scale times its size, as the
        editor places every child. */
    void placeInDesignSpace (float scale);

    void resized() override;

    /** Asks for a name and saves the current state as that preset in "User";
        when the name or the folder rules that out, or the write fails, says
        why instead and writes nothing. */
    std::function<void()> savePresetAction;
    /** Asks, then deletes the selected preset's file: only ever a file the
        browser lists, at the path it lists it under. */
    std::function<void()> deletePresetAction;
    /** Load the preset before or after the selected one in the flat list, wrapping. */
    std::function<void()> previousPresetAction;
    std::function<void()> nextPresetAction;
    /** The browser's change callback: refreshes it. */
    std::function<void()> onPresetListChanged;

    ModernPresetSelectorWrapper* getBrowser() const noexcept { return presetBrowser.get(); }
    ModernSaveButton& getSaveButton() noexcept { return saveButton; }
    ModernDeleteButton& getDeleteButton() noexcept { return deleteButton; }
    ModernNavButton& getPreviousButton() noexcept { return previousButton; }
    ModernNavButton& getNextButton() noexcept { return nextButton; }

private:
    void savePreset();
    void deletePreset();
    void stepPreset (bool forward);

    /** The user's folder inside the preset folder, and the file a typed name
        saves to there; an empty file when the name would land anywhere else. */
    juce::File userPresetFile (const juce::String& name) const;

    juce::Component::SafePointer<juce::Component> dialogParent;
    std::unique_ptr<ModernPresetSelectorWrapper> presetBrowser;
    ModernSaveButton saveButton { "Save Preset" };
    ModernDeleteButton deleteButton { "Delete Preset" };
    ModernNavButton previousButton { "Previous Preset", false };
    ModernNavButton nextButton { "Next Preset", true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserArea)
};
