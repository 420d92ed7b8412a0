#pragma once

#include "presets/PresetTestHome.h"
#include "editor/ModernDialog.h"
#include "engine/ParameterTable.h"
#include "helpers/ProcessorFixture.h"
#include "presets/PresetBox.h"
#include "editor/presets/PresetBrowserArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sorvane::test
{
/** Stands in for the editor: holds the preset area in the design space, as
    the editor will, and deletes it first when it goes. */
struct AreaParent : juce::Component
{
    AreaParent() { setSize (editor::kDesignWidth, editor::kDesignHeight); }
    ~AreaParent() override { area.reset(); }

    std::unique_ptr<PresetBrowserArea> area;
};

/** Answers every styled dialog from a list, in order, and keeps what was asked. */
class ScriptedDialogs
{
public:
    explicit ScriptedDialogs (std::vector<DialogResult> answersToGive = {})
        : answers (std::move (answersToGive)),
          runner ([this] (juce::Component* parent, const DialogConfig& config)
                  {
                      asked.push_back (config);
                      parents.push_back (parent);

                      if (beforeAnswer)
                          beforeAnswer();

                      const auto n = asked.size() - 1;
                      return n < answers.size() ? answers[n] : DialogResult {}; })
    {
    }

    std::vector<DialogResult> answers;
    std::vector<DialogConfig> asked;
    std::vector<juce::Component*> parents;

    /** Runs while a dialog "is open", before it answers. */
    std::function<void()> beforeAnswer;

private:
    ScopedDialogRunner runner;
};

inline DialogResult confirm (const juce::String& text = {}) { return { true, text }; }
inline DialogResult cancel() { return { false, {} }; }

/** A processor in a fresh home, its preset folder, and a preset area in a
    stand-in editor. */
class PresetBrowserFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    std::unique_ptr<GuipluginAudioProcessor> processor = makeProcessor();
    ProcessorPresetManager& manager = *processor->presetManager;
    const juce::File folder = manager.presetFolder;
    std::unique_ptr<AreaParent> parent = std::make_unique<AreaParent>();

    PresetBrowserArea& makeArea()
    {
        parent->area = std::make_unique<PresetBrowserArea> (manager, *parent);
        parent->addAndMakeVisible (*parent->area);
        parent->area->placeInDesignSpace (1.0f);
        return *parent->area;
    }

    PresetBrowserArea& area() { return *parent->area; }
    ModernPresetSelectorWrapper& browser() { return *parent->area->getBrowser(); }

    juce::ValueTree& state() { return processor->valueTreeState->state; }
    juce::String selectedName() { return state()[manager.currentPresetId].toString(); }
    bool modified() { return (bool) state()[manager.presetModifiedId]; }

    void select (const juce::String& name, bool isModified = false)
    {
        state().setProperty (manager.currentPresetId, name, nullptr);
        state().setProperty (manager.presetModifiedId, isModified, nullptr);
    }

    juce::RangedAudioParameter& mark() { return parameter (*processor, spec (Param::driveKnob).id); }

    /** Saves a preset at a path below the preset folder with the drive knob at
        `markValue` (normalised), so that a later load shows which file it read. */
    juce::File addPreset (const juce::String& relativePath, float markValue = 0.5f)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        mark().setValueNotifyingHost (markValue);
        manager.savePresetInternal (nullptr, file);
        EXPECT_TRUE (file.existsAsFile()) << relativePath;
        return file;
    }

    std::vector<juce::File> flatList() const
    {
        std::vector<juce::File> list;
        ModernPresetSelectorWrapper::collectAllPresets (folder, manager.presetExtension, list);
        return list;
    }

    /** The shown category of that name, or null. */
    const PresetCategoryItem* shownCategory (const juce::String& name)
    {
        for (const auto& category : browser().getShownCategories())
            if (category.name == name)
                return &category;

        return nullptr;
    }

    /** The flat index the browser shows for a preset in a category, or -1. */
    int shownIndexOf (const juce::String& category, const juce::String& name)
    {
        if (const auto* item = shownCategory (category))
            if (const auto i = item->presets.indexOf (name); i >= 0)
                return item->indices[(size_t) i];

        return -1;
    }

    /** Everything below the home folder, as relative paths, sorted. */
    juce::StringArray everythingInHome() const
    {
        juce::StringArray paths;
        for (const auto& entry : juce::RangedDirectoryIterator (home.folder(), true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (home.folder()));
        paths.sort (false);
        return paths;
    }
};
} // namespace sorvane::test
