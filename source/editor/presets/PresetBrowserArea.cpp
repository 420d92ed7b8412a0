#include "PresetBrowserArea.h"

#include "PresetActionDialogs.h"
#include "PresetMenuLook.h"
#include "../../presets/PresetBox.h"
#include "../../presets/PresetNameCheck.h"
#include "../../presets/PresetSaveFolder.h"

namespace
{
const juce::String userFolderName { "User" };

void placeLocal (juce::Component& child, const sorvane::editor::DesignRect& r)
{
    const auto local = PresetBrowserArea::toLocal (r);
    child.setBounds (local.x, local.y, local.width, local.height);
}

/** A button runs a copy of its action: the action may delete the area, and the button with it. */
void runOnClick (juce::Button& button, const std::function<void()>& action)
{
    button.onClick = [&action]
    { presetmenu::callDetached (action); };
}
} // namespace

PresetBrowserArea::PresetBrowserArea (ProcessorPresetManager& manager, juce::Component& parent)
    : dialogParent (&parent)
{
    setInterceptsMouseClicks (false, true);

    savePresetAction = [this]
    { savePreset(); };
    deletePresetAction = [this]
    { deletePreset(); };
    previousPresetAction = [this]
    { stepPreset (false); };
    nextPresetAction = [this]
    { stepPreset (true); };
    onPresetListChanged = [this]
    {
        if (presetBrowser != nullptr)
            presetBrowser->refresh();
    };

    presetBrowser = std::make_unique<ModernPresetSelectorWrapper> (&manager, [this]
                                                                   { presetmenu::callDetached (onPresetListChanged); });
    presetBrowser->presetSelector.overlayParent = &parent;
    addAndMakeVisible (*presetBrowser);

    runOnClick (saveButton, savePresetAction);
    runOnClick (deleteButton, deletePresetAction);
    runOnClick (previousButton, previousPresetAction);
    runOnClick (nextButton, nextPresetAction);

    saveButton.setTooltip ("Save Preset");
    deleteButton.setTooltip ("Delete Preset");
    previousButton.setTooltip ("Last Preset");
    nextButton.setTooltip ("Next Preset");

    for (auto* button : std::initializer_list<juce::Component*> { &saveButton, &deleteButton, &previousButton, &nextButton })
        addAndMakeVisible (button);

    setSize (designBounds().width, designBounds().height);
}

PresetBrowserArea::~PresetBrowserArea()
{
    for (auto* button : std::initializer_list<juce::Button*> { &saveButton, &deleteButton, &previousButton, &nextButton })
        button->onClick = nullptr;

    presetBrowser.reset();
}

void PresetBrowserArea::placeInDesignSpace (float scale)
{
    const auto r = designBounds();
    setBounds (r.x, r.y, r.width, r.height);
    setTransform (juce::AffineTransform::scale (scale));
}

void PresetBrowserArea::resized()
{
    using namespace sorvane::editor;

    if (presetBrowser != nullptr)
        placeLocal (*presetBrowser, kPresetBrowserBounds);

    placeLocal (previousButton, kPreviousButtonBounds);
    placeLocal (nextButton, kNextButtonBounds);
    placeLocal (saveButton, kSaveButtonBounds);
    placeLocal (deleteButton, kDeleteButtonBounds);
}

juce::File PresetBrowserArea::userPresetFile (const juce::String& name) const
{
    const auto& manager = *presetBrowser->presetManager;
    const auto folder = manager.presetFolder.getChildFile (userFolderName);
    const auto fileName = name + manager.presetExtension;
    const auto file = folder.getChildFile (fileName);

    // Names are checked before, but the path must say the same.
    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};

    return file;
}

void PresetBrowserArea::savePreset()
{
    const SafePointer<PresetBrowserArea> safe (this);
    const auto answer = showModernStyledDialog (dialogParent, sorvane::makeSavePresetDialogConfig());

    // The host may have closed the editor while the dialog was open.
    if (safe == nullptr || ! answer.confirmed || answer.text.isEmpty() || presetBrowser == nullptr)
        return;

    auto& manager = *presetBrowser->presetManager;
    auto problem = sorvane::presetNameProblem (answer.text, manager.presetExtension);
    const auto file = problem.isEmpty() ? userPresetFile (answer.text) : juce::File();

    if (file == juce::File() && problem.isEmpty())
        problem = "This name cannot be used for a preset.";

    // The folder must be one the browser lists presets from, at this path:
    // else the preset would vanish from view and Delete could not reach it.
    if (problem.isEmpty())
        problem = sorvane::prepareSaveFolder (manager.presetFolder, userFolderName, [this]
                                              { return presetBrowser->scanFolder(); });

    if (problem.isEmpty() && ! manager.savePresetInternal (nullptr, file))
        problem = sorvane::presetNotWrittenMessage (file.getParentDirectory());

    if (problem.isNotEmpty())
    {
        showModernStyledDialog (dialogParent, sorvane::makePresetNotSavedDialogConfig (problem));
        return;
    }

    if (manager.getSelection().name == answer.text)
        presetBrowser->setChosenFile (file);

    presetBrowser->refresh();
}

void PresetBrowserArea::deletePreset()
{
    const SafePointer<PresetBrowserArea> safe (this);
    const auto answer = showModernStyledDialog (dialogParent, sorvane::makeDeletePresetDialogConfig());

    if (safe == nullptr || ! answer.confirmed || presetBrowser == nullptr)
        return;

    const auto file = presetBrowser->selectedPresetFile();
    if (file == juce::File())
        return;

    file.deleteFile();

    // Only a file that is really gone unselects its name.
    if (! file.exists())
    {
        presetBrowser->presetManager->setSelection ({}, false);
        presetBrowser->setChosenFile ({});
    }

    presetBrowser->refresh();
}

void PresetBrowserArea::stepPreset (bool forward)
{
    if (presetBrowser == nullptr)
        return;

    // One scan serves the step and the refresh after it: loading leaves the folder as it is.
    const auto scan = presetBrowser->scanFolder();
    const auto& flatList = scan.presets;

    if (flatList.empty())
        return;

    // The index comes from the same scan as the list, so it always lies inside it.
    const auto count = (int) flatList.size();
    const auto current = presetBrowser->selectedIndexIn (flatList);
    const auto target = forward ? (current + 1) % count
                                : (current > 0 ? current - 1 : count - 1);

    const SafePointer<PresetBrowserArea> safe (this);
    presetBrowser->loadPresetFile (flatList[(size_t) target]);

    // A file gone meanwhile makes the load ask for another, with a modal chooser:
    // the folder may have changed by then.
    if (safe != nullptr && presetBrowser != nullptr)
    {
        if (flatList[(size_t) target].existsAsFile())
            presetBrowser->refresh (scan);
        else
            presetBrowser->refresh();
    }
}
