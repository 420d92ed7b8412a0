#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/**
    The preset file service of one instance. A preset file holds exactly the
    processor's state block; the selected preset's name and the modified flag
    live on the parameter tree's state and travel inside every block.

    Construction makes sure the preset folder exists, selects "Default" (not
    modified) and writes the "Default" preset when the folder holds no such file.

    A host may restore a state on its own thread while the editor reads the
    selection: every use of the state tree's root here holds stateLock, which
    the processor's state calls hold too, so the root is never swapped or
    changed under a reader.
*/
class ProcessorPresetManager
{
public:
    ProcessorPresetManager (juce::AudioProcessor* processorToUse,
                            juce::AudioProcessorValueTreeState* parameterTree,
                            juce::File folder,
                            juce::CriticalSection& stateLockToUse);

    /** The preset folder of the current user. */
    static juce::File defaultPresetFolder();

    /**
        Replaces file with the current state and selects it (its name, not
        modified; the written block carries both). An empty file asks
        chooseSaveFile. When nothing could be written (cancelled, or the file
        cannot be written) the old file stays whole and the name and flag go
        back to what they were. listener is left out of the change messages.
        Returns whether the file was written.
    */
    bool savePresetInternal (juce::ValueTree::Listener* listener, juce::File file);

    /**
        Reads file into the processor as a state block; a file that is gone
        asks chooseLoadFile first. Unreadable or oversized files change nothing.
    */
    void loadPreset (juce::File file);

    /** The selected preset's name and modified flag, read together. */
    struct Selection
    {
        juce::String name;
        bool modified = false;
    };

    /** Safe on any thread, also while a restore runs on another. */
    Selection getSelection() const;

    /** Sets the name, then the flag, on the state; every listener but
        listener is told. Safe on any thread. */
    void setSelection (const juce::String& name, bool modified, juce::ValueTree::Listener* listener = nullptr);

    /** Held around every use of the state tree's root (the processor's
        state calls included); recursive. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    juce::AudioProcessor* processor;
    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    juce::Identifier currentPresetId { "Current_Selected_Preset" };
    juce::File presetFolder;
    juce::String presetExtension { ".rcp" };

    /** A preset file is one state block of a few kB: larger files are not
        read (the processor would refuse such a block anyway). */
    static constexpr size_t maxPresetFileBytes = 1 << 20;

    /** Asks the user for a file; an empty File means cancelled. Both show the
        native choosers unless replaced (tests replace them). */
    using FileQuestion = std::function<juce::File (const ProcessorPresetManager&)>;
    FileQuestion chooseSaveFile;
    FileQuestion chooseLoadFile;

private:
    juce::CriticalSection& stateLock;

    JUCE_DECLARE_NON_COPYABLE (ProcessorPresetManager)
};
