/*
 * Tests how ProcessorPresetManager handles preset files. It covers the default written on
 * construction and save and load through savePresetInternal and loadPreset. It also checks that
 * failed saves or hostile files leave files, selection and parameters as they were. PresetSession
 * gives each test a processor in its own TemporaryHome, with FakeChooser answers installed as
 * chooseSaveFile and chooseLoadFile. The counts show when an empty or vanished file made the
 * manager ask. The selection lives in two ValueTree properties, read and set through the helpers
 * below.
 */
#include "helpers/ProcessorFixture.h"
#include "presets/PresetTestHome.h"

#include "engine/StateBlock.h"
#include "presets/PresetBox.h"
#include "presets/PresetFileIO.h"
#include "presets/PresetScan.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <cmath>
#include <functional>

using namespace sorvane::test;

// Fails the build if the two caps drift apart.
static_assert (ProcessorPresetManager::maxPresetFileBytes == sorvane::kMaxStateBlockBytes,
               "a preset file is one state block: every block the processor takes must load");

namespace presetFileTests
{
namespace
{
// Property names in the processor state that the manager sets on save and load; the tests read
// them directly.
const juce::Identifier nameId ("Current_Selected_Preset");
const juce::Identifier modifiedId ("Preset_Has_Been_Modified");

juce::ValueTree& stateOf (GuipluginAudioProcessor& p) { return p.valueTreeState->state; }
juce::String selectedName (GuipluginAudioProcessor& p) { return stateOf (p)[nameId].toString(); }
juce::var modifiedFlag (GuipluginAudioProcessor& p) { return stateOf (p)[modifiedId]; }

void select (GuipluginAudioProcessor& p, const juce::String& name, bool modified)
{
    // The null undo manager keeps these test edits out of any undo history.
    stateOf (p).setProperty (nameId, name, nullptr);
    stateOf (p).setProperty (modifiedId, modified, nullptr);
}

// Reads the atomic raw value, bypassing normalisation, so checks see what the audio side sees.
float raw (GuipluginAudioProcessor& p, const char* id) { return p.valueTreeState->getRawParameterValue (id)->load(); }

/** Choosers that never open a window: they count the questions and give a fixed answer. */
struct FakeChooser
{
    // A default File is the answer the manager gets when no file is set, which the tests use as a
    // cancelled chooser.
    juce::File answer;
    int asked = 0;

    ProcessorPresetManager::FileQuestion question()
    {
        // Captures this, so the count lands on this FakeChooser and not on a copy.
        return [this] (const ProcessorPresetManager&)
        { ++asked; return answer; };
    }
};

/** A processor opened in a home of its own, with choosers that never open a window. */
struct PresetSession
{
    // Runs after all members exist, so the choosers are installed before any test call can need
    // them.
    PresetSession()
    {
        manager.chooseSaveFile = save.question();
        manager.chooseLoadFile = load.question();
    }

    juce::File folder() const { return home.presetFolder(); }

    // Declaration order matters: home is constructed first so makeProcessor runs inside it, and
    // manager binds after processor exists.
    TemporaryHome home;
    std::unique_ptr<GuipluginAudioProcessor> processor = makeProcessor();
    ProcessorPresetManager& manager = *processor->presetManager;
    FakeChooser save, load;
};

// Serialises a tree with ValueTree::writeToStream, used to build a preset file from an edited
// state.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

/** Lets every write beyond limit bytes of any file fail, as on a full disk. */
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process; only the soft limit is lowered.
    explicit FileSizeLimit (rlim_t limit)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit reduced = previous;
        reduced.rlim_cur = limit;
        setrlimit (RLIMIT_FSIZE, &reduced);
    }

    // Restores the limit and handler, so later cases and tests write normally.
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST (PresetFiles, NewProcessorOnEmptyHomeWritesTheDefaultPreset)
{
    TemporaryHome home;
    const auto folder = home.presetFolder();
    ASSERT_TRUE (folder.isAChildOf (home.folder()));
    // The grandparent of the preset folder does not exist yet, so construction must create every
    // missing level.
    ASSERT_FALSE (folder.getParentDirectory().getParentDirectory().exists());

    auto p = makeProcessor();

    EXPECT_EQ (p->presetManager->presetFolder, folder);
    EXPECT_EQ (p->presetManager->presetExtension, ".rcp");
    EXPECT_EQ (entriesOf (folder), juce::StringArray ("Default.rcp"));
    EXPECT_EQ (bytesOf (folder.getChildFile ("Default.rcp")), saveState (*p));
    EXPECT_EQ (selectedName (*p), "Default");
    // isBool requires a stored bool, not an int or string that merely converts to false.
    EXPECT_TRUE (modifiedFlag (*p).isBool());
    EXPECT_FALSE ((bool) modifiedFlag (*p));

    EXPECT_EQ (sorvane::presetShownText (*p->presetManager), "Default");
    EXPECT_EQ (sorvane::getCurrentPresetIndex (*p->presetManager), 0);
    // Setting the flag by hand is enough for the shown text to gain a trailing asterisk.
    stateOf (*p).setProperty (modifiedId, true, nullptr);
    EXPECT_EQ (sorvane::presetShownText (*p->presetManager), "Default*");
}

TEST (PresetFiles, ConstructionNeverReplacesWhatIsCalledDefault)
{
    const char junk[] = "not a preset at all";

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> prepare;
    };

    // Whether Default.rcp is a junk file or a folder, construction must leave it exactly as it was
    // and still select "Default".
    const Case cases[] = {
        { "existing file", [&] (const juce::File& f)
          { writeBytes (f, junk, sizeof (junk)); } },
        { "folder of that name", [] (const juce::File& f)
          { f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryHome home;
        const auto defaultPreset = home.presetFolder().getChildFile ("Default.rcp");
        c.prepare (defaultPreset);
        const bool wasFolder = defaultPreset.isDirectory();
        const auto bytesBefore = bytesOf (defaultPreset);

        auto p = makeProcessor();

        EXPECT_EQ (entriesOf (home.presetFolder()), juce::StringArray ("Default.rcp"));
        EXPECT_EQ (defaultPreset.isDirectory(), wasFolder);
        EXPECT_EQ (asBytes (bytesOf (defaultPreset)), asBytes (bytesBefore));
        if (wasFolder)
        {
            EXPECT_EQ (entriesOf (defaultPreset).size(), 0);
        }
        EXPECT_EQ (selectedName (*p), "Default");
        EXPECT_FALSE ((bool) modifiedFlag (*p));
    }
}

TEST (PresetFiles, SaveLeavesExactlyTheNewBlockAndSelectsIt)
{
    struct Case
    {
        const char* fileName;
        size_t oldBytes; // 0: no file before
        const char* selected;
    };

    // Cases: overwriting a much larger file, overwriting a tiny one, a name with an inner dot
    // where only the last extension is stripped, and an upper-case extension also stripped.
    const Case cases[] = {
        { "Lead.rcp", 100000, "Lead" },
        { "Lead.rcp", 3, "Lead" },
        { "Lead.Warm.rcp", 0, "Lead.Warm" },
        { "Loud.RCP", 0, "Loud" },
    };

    PresetSession session;
    auto& p = session.processor;
    const auto user = session.folder().getChildFile ("User");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        // A fresh User folder per case, so the entry check below sees only this save.
        user.deleteRecursively();
        user.createDirectory();
        const auto file = user.getChildFile (c.fileName);
        if (c.oldBytes > 0)
            writeBytes (file, juce::MemoryBlock (c.oldBytes, true));

        parameter (*p, "driveKnob").setValueNotifyingHost (0.7f);
        select (*p, "Before", true);
        p->presetManager->savePresetInternal (nullptr, file);

        EXPECT_EQ (selectedName (*p), c.selected);
        EXPECT_FALSE ((bool) modifiedFlag (*p));
        EXPECT_EQ (bytesOf (file), saveState (*p));
        // Only the target remains, so no temporary sibling may be left behind.
        EXPECT_EQ (entriesOf (user), juce::StringArray (c.fileName));

        // The file itself carries the new name and a cleared flag, so the selection is updated
        // before the state is written.
        const auto saved = treeOf (bytesOf (file));
        EXPECT_EQ (saved[nameId].toString(), c.selected);
        EXPECT_FALSE ((bool) saved[modifiedId]);
    }

    EXPECT_EQ (session.save.asked + session.load.asked, 0);
}

TEST (PresetFiles, SaveThatWritesNothingKeepsTheOldFileAndSelection)
{
    struct Case
    {
        const char* name;
        const char* target; // relative to the preset folder; empty: ask the chooser
        std::function<void (const juce::File& presetFolder)> prepare;
        // With 64 bytes the write fails part way, as on a full disk, and the old file must
        // survive.
        rlim_t fileSizeLimit; // 0: none
    };

    const char oldBytes[] = "old preset bytes that must survive";
    const auto oldFile = [&] (const juce::File& folder)
    { writeBytes (folder.getChildFile ("User/Lead.rcp"), oldBytes, sizeof (oldBytes)); };

    const Case cases[] = {
        { "parent is a regular file", "User/Lead.rcp", [&] (const juce::File& f)
          { writeBytes (f.getChildFile ("User"), oldBytes, sizeof (oldBytes)); },
          0 },
        { "folder missing", "Missing/Lead.rcp", [] (const juce::File&) {}, 0 },
        { "target is a folder", "User/Lead.rcp", [] (const juce::File& f)
          { f.getChildFile ("User/Lead.rcp").createDirectory(); },
          0 },
        { "write cut short", "User/Lead.rcp", oldFile, 64 },
        { "chooser cancelled", "", oldFile, 0 },
    };

    PresetSession session;
    auto& p = session.processor;
    const auto folder = session.folder();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.getChildFile ("User").deleteRecursively();
        c.prepare (folder);
        // An empty target becomes a default File, which makes the manager ask the save chooser;
        // its empty answer cancels, and this is the only case that asks.
        const auto target = juce::String (c.target).isEmpty() ? juce::File() : folder.getChildFile (c.target);
        const auto entriesBefore = entriesOf (folder);
        const auto userBefore = entriesOf (folder.getChildFile ("User"));
        const auto oldContent = bytesOf (folder.getChildFile ("User/Lead.rcp"));

        select (*p, "Before", true);
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fileSizeLimit > 0)
                limit = std::make_unique<FileSizeLimit> (c.fileSizeLimit);
            p->presetManager->savePresetInternal (nullptr, target);
        }

        // On every failure the selection and modified flag stay exactly as set before the save.
        EXPECT_EQ (selectedName (*p), "Before");
        EXPECT_TRUE ((bool) modifiedFlag (*p));
        EXPECT_EQ (entriesOf (folder), entriesBefore);
        EXPECT_EQ (entriesOf (folder.getChildFile ("User")), userBefore);
        EXPECT_EQ (asBytes (bytesOf (folder.getChildFile ("User/Lead.rcp"))), asBytes (oldContent));
    }

    EXPECT_EQ (session.save.asked, 1);
    EXPECT_EQ (session.load.asked, 0);
}

TEST (PresetFiles, FailedSaveLeavesAbsentPropertiesAbsent)
{
    PresetSession session;
    auto& p = session.processor;
    // A failed save must not add these properties, not even with default values.
    stateOf (*p).removeProperty (nameId, nullptr);
    stateOf (*p).removeProperty (modifiedId, nullptr);

    p->presetManager->savePresetInternal (nullptr, session.folder().getChildFile ("Missing/X.rcp"));

    EXPECT_FALSE (stateOf (*p).hasProperty (nameId));
    EXPECT_FALSE (stateOf (*p).hasProperty (modifiedId));
}

TEST (PresetFiles, SaveWithoutFileWritesWhereTheChooserSays)
{
    PresetSession session;
    auto& p = session.processor;
    session.save.answer = session.folder().getChildFile ("Chosen.rcp");

    p->presetManager->savePresetInternal (nullptr, {});

    EXPECT_EQ (session.save.asked, 1);
    EXPECT_EQ (selectedName (*p), "Chosen");
    EXPECT_EQ (bytesOf (session.save.answer), saveState (*p));
}

TEST (PresetFiles, LoadSelectsTheNameStoredInTheFile)
{
    PresetSession session;
    auto& p = session.processor;
    const auto user = session.folder().getChildFile ("User");
    user.createDirectory();

    parameter (*p, "driveKnob").setValueNotifyingHost (0.25f);
    const float savedDrive = raw (*p, "driveKnob");
    p->presetManager->savePresetInternal (nullptr, user.getChildFile ("A.rcp"));
    // Renaming the file shows the loaded selection comes from the name stored inside the file, not
    // from its file name.
    ASSERT_TRUE (user.getChildFile ("A.rcp").moveFileTo (user.getChildFile ("B.rcp")));

    parameter (*p, "driveKnob").setValueNotifyingHost (0.9f);
    select (*p, "Other", true);
    p->presetManager->loadPreset (user.getChildFile ("B.rcp"));

    EXPECT_EQ (selectedName (*p), "A");
    EXPECT_FALSE ((bool) modifiedFlag (*p));
    EXPECT_FLOAT_EQ (raw (*p, "driveKnob"), savedDrive);
    EXPECT_EQ (session.load.asked, 0);

    // Turning a knob does not mark the preset modified.
    parameter (*p, "driveKnob").setValueNotifyingHost (0.6f);
    EXPECT_FALSE ((bool) modifiedFlag (*p));
}

TEST (PresetFiles, LoadOfAVanishedFileAsksTheChooser)
{
    PresetSession session;
    auto& p = session.processor;
    const auto folder = session.folder();

    p->presetManager->savePresetInternal (nullptr, folder.getChildFile ("Kept.rcp"));
    select (*p, "Current", false);
    const auto before = saveState (*p);
    const auto vanished = folder.getChildFile ("Vanished.rcp");

    // Cancelled: nothing changes.
    p->presetManager->loadPreset (vanished);
    EXPECT_EQ (session.load.asked, 1);
    EXPECT_EQ (saveState (*p), before);

    p->presetManager->loadPreset ({});
    EXPECT_EQ (session.load.asked, 2);
    EXPECT_EQ (saveState (*p), before);

    session.load.answer = folder.getChildFile ("Kept.rcp");
    p->presetManager->loadPreset (vanished);
    EXPECT_EQ (session.load.asked, 3);
    EXPECT_EQ (selectedName (*p), "Kept");
}

TEST (PresetFiles, HostileFilesFinishInBoundedTimeAndMemory)
{
    PresetSession session;
    auto& p = session.processor;
    const auto folder = session.folder();

    parameter (*p, "outPKnob").setValueNotifyingHost (0.25f);
    const auto good = saveState (*p);

    auto nanTree = treeOf (good);
    // A parameter value of NaN in an otherwise valid state.
    nanTree.getChildWithProperty ("id", "driveKnob").setProperty ("value", std::nan (""), nullptr);

    const auto crafted = [] (std::function<void (juce::MemoryOutputStream&)> body)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        body (out);
        out.flush();
        return block;
    };

    // A fixed seed keeps the garbage case reproducible from run to run.
    juce::Random random (99);
    juce::MemoryBlock garbage (3000);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());
    garbage[0] = 'G';

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        // When set, loading must leave the state byte-equal to good; otherwise only finite
        // parameters and later recovery are checked.
        bool changesNothing;
    };

    const auto bytes = [] (juce::MemoryBlock block)
    { return [block] (const juce::File& f)
      { writeBytes (f, block); }; };

    const Case cases[] = {
        { "empty", bytes ({}), true },
        { "first byte zero", bytes (crafted ([] (auto& o)
                                             { o.writeByte (0); o.writeString ("SORVANE"); })),
          true },
        { "garbage", bytes (garbage), false },
        { "truncated", bytes (juce::MemoryBlock (good.getData(), good.getSize() / 2)), false },
        { "huge child count", bytes (crafted ([] (auto& o)
                                              { o.writeString ("SORVANE"); o.writeCompressedInt (0); o.writeCompressedInt (1 << 30); })),
          false },
        { "huge array", bytes (crafted ([] (auto& o)
                                        {
              o.writeString ("SORVANE"); o.writeCompressedInt (1); o.writeString ("x");
              o.writeCompressedInt (5); o.writeByte (7); o.writeCompressedInt (0x7fffffff); })),
          false },
        { "NaN value", bytes (blockOf (nanTree)), false },
        { "several MB", [] (const juce::File& f)
          {
              juce::FileOutputStream out (f);
              for (int i = 0; i < 8; ++i)
                  out.writeRepeatedByte ('A', 1 << 20);
          },
          true },
        { "sparse 256 MB", [] (const juce::File& f)
          {
              juce::MemoryBlock head (1024);
              head.fillWith ('A');
              writeBytes (f, head);
              // Extends the file to 256 MB without writing the data, so a large file is cheap to
              // create.
              std::filesystem::resize_file (sorvane::toPath (f), 256 << 20);
          },
          true },
        { "folder", [] (const juce::File& f)
          { f.createDirectory(); },
          true },
        { "pipe", [] (const juce::File& f)
          { mkfifo (f.getFullPathName().toRawUTF8(), 0644); },
          true },
    };

    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const long peakBeforeKb = usage.ru_maxrss;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".rcp");
        c.make (file);

        // Every case starts from the same good state, so a change can only come from this load.
        p->setStateInformation (good.getData(), (int) good.getSize());
        p->presetManager->loadPreset (file);

        // Whatever is loaded, no raw parameter may end up NaN or infinite.
        for (auto* value : p->rawParameters)
            EXPECT_TRUE (std::isfinite (value->load()));
        if (c.changesNothing)
        {
            EXPECT_EQ (saveState (*p), good);
        }

        // Still saves and loads a sound preset afterwards.
        p->setStateInformation (good.getData(), (int) good.getSize());
        EXPECT_EQ (saveState (*p), good);
    }

    // ru_maxrss is a peak, so this bounds the largest growth over all cases; on Linux it is
    // reported in kilobytes, giving a 64 MB bound.
    getrusage (RUSAGE_SELF, &usage);
    EXPECT_LT (usage.ru_maxrss - peakBeforeKb, 64 * 1024) << "peak memory grew by this many kB";
    // Not even a folder or a pipe counts as a vanished file, so the chooser is never asked.
    EXPECT_EQ (session.load.asked, 0);
}

TEST (PresetFiles, TemporarySiblingIsNeverAPreset)
{
    // The target need not exist; only the computed name and folder are checked.
    const auto target = juce::File ("/tmp/some/folder/Lead.rcp");
    const auto temporary = sorvane::temporarySiblingFor (target);

    EXPECT_EQ (temporary.getParentDirectory(), target.getParentDirectory());
    EXPECT_FALSE (temporary.getFileName().endsWithIgnoreCase (".rcp"));
    // Two calls give different names, so two saves to one target do not share a temporary file.
    EXPECT_NE (temporary, sorvane::temporarySiblingFor (target));
}
} // namespace presetFileTests
