#pragma once

#include "editor/EditorSettings.h"
#include "editor/PluginEditor.h"
#include "helpers/ProcessorFixture.h"
#include "helpers/TestOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>

namespace sorvane
{
/** Parameterised tests name a parameter by its ID. */
inline void PrintTo (Param p, std::ostream* os) { *os << spec (p).id; }
} // namespace sorvane

namespace sorvane::test
{
/** Points the editor's settings file at a fresh temporary folder while it lives. */
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder()
    {
        folder.createDirectory();
        setenv (editor::kSettingsFolderVariable, folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedSettingsFolder()
    {
        unsetenv (editor::kSettingsFolderVariable);
        folder.deleteRecursively();
    }

    juce::File file() const { return folder.getChildFile ("Sorvane.settings"); }

    /** Writes "sizeRatio" as the settings file would hold it. */
    void storeRatioText (const juce::String& text) const
    {
        juce::PropertiesFile settings (file(), editor::settingsOptions());
        settings.setValue (editor::kSizeRatioKey, text);
        settings.save();
    }

    /** What the file on disk holds now, read as the next editor would. */
    juce::var storedRatio() const
    {
        juce::PropertiesFile settings (file(), editor::settingsOptions());
        return settings.getAllProperties()[editor::kSizeRatioKey];
    }

private:
    juce::File folder { juce::File::createTempFile ("sorvane-settings") };

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsFolder)
};

/** A processor on the heap and its editor, opened and closed as a host does. */
class EditorHost
{
public:
    ~EditorHost() { close(); }

    GuipluginAudioProcessorEditor& open()
    {
        close();
        editor.reset (dynamic_cast<GuipluginAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        return *editor;
    }

    void close()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    std::unique_ptr<GuipluginAudioProcessor> processor = makeProcessor();
    std::unique_ptr<GuipluginAudioProcessorEditor> editor;
};

/** Settings in a temporary folder, then a processor whose editor tests open. */
class EditorFixture : public ::testing::Test
{
protected:
    ScopedSettingsFolder settings;
    EditorHost host;

    juce::RangedAudioParameter& param (Param p) { return parameter (*host.processor, spec (p).id); }
};

/** Counts the gestures the processor reports to its host, per parameter index. */
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { ++begins[(size_t) i]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ++ends[(size_t) i]; }

    int totalBegins() const
    {
        int n = 0;
        for (auto b : begins)
            n += b;
        return n;
    }
    int totalEnds() const
    {
        int n = 0;
        for (auto e : ends)
            n += e;
        return n;
    }

    juce::AudioProcessor& processor;
    std::array<int, kNumParameters> begins {}, ends {};
};

/** A mouse event on a component, in its own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                 int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, downPosition, now, clicks, position != downPosition };
}

/** Presses a component at its centre, drags by (dx, dy) and releases. */
inline void dragBy (juce::Component& c, float dx, float dy)
{
    const auto start = c.getLocalBounds().getCentre().toFloat();
    const auto end = start.translated (dx, dy);
    c.mouseDown (mouseAt (c, start, start));
    c.mouseDrag (mouseAt (c, end, start));
    c.mouseUp (mouseAt (c, end, start));
}

/** Lets posted messages and timers run for a while on this (the message) thread. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace sorvane::test
