/*
 * Tests how scanPresetFolder bounds its walk: which symbolic links it follows, that each real
 * folder is listed once, how depth and entry limits stop it and fill limitNote, the verdict it
 * stores for each entry of the preset folder, and when an earlier walk is served again. Each test
 * builds a tree under a TemporaryHome with buildTree and compares the scan's text form from
 * describe. The work counters foldersListed and entriesVisited pin down how much was walked.
 * prepareSaveFolder is checked against the verdicts, since a save consults them before writing
 * into a sub-folder.
 */
#include "presets/PresetScanSupport.h"

#include "presets/PresetSaveFolder.h"
#include "presets/PresetScan.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

// Trees are built in a fresh home: the preset folder is "Presets", and links
// may lead anywhere else in the home or out of it. The work a scan reports,
// folders listed and entries looked at, shows every real folder walked once.
TEST (PresetScanBounds, LinksAreFollowedOutOfThePresetFolderButNeverRoundNorTwice)
{
    // categories and flatList are the expected describe() strings; foldersListed counts folders
    // opened, and entriesVisited counts entries looked at across all of them.
    struct Case
    {
        const char* name;
        juce::StringArray tree;
        const char* categories;
        const char* flatList;
        int foldersListed;
        int entriesVisited;
    };

    // buildTree is given the home as its root here, so both ends of each chain link need
    // "Presets/": "c00/a -> c01" becomes "Presets/c00/a -> Presets/c01".
    auto chain = linkChain (22);
    for (auto& entry : chain)
        entry = "Presets/" + entry.replace (" -> ", " -> Presets/");

    // Worked counts: in the second case only Presets and User are listed (2 folders); Presets
    // holds f.rcp, Home, Self, Up and User, and User holds Up and u.rcp, so 5 + 2 = 7 entries. In
    // the chain case all 22 cNN folders are real children of Presets and their links lead back
    // into it, so each is listed once: 23 folders, and 22 entries in Presets, 3 in each of c00 to
    // c20 and 1 in c21.
    const Case cases[] = {
        { "link to /", { "Presets/f.rcp", "Presets/Root -> /" }, "Factory(f=0)", "f.rcp", 1, 2 },
        { "links to the home, the preset folder and its parent",
          { "Presets/f.rcp", "Presets/Home -> ~", "Presets/Self -> Presets", "Presets/Up -> .", "Presets/User/Up -> Presets", "Presets/User/u.rcp" },
          "Factory(f=1) User(u=0)",
          "User/u.rcp f.rcp",
          2,
          7 },
        { "User linked to a synced folder out there", { "Presets/f.rcp", "Presets/User -> Synced", "Synced/s.rcp", "Synced/Deep/d.rcp" }, "Factory(f=2) User(s=1)", "User/Deep/d.rcp User/s.rcp f.rcp", 3, 5 },
        { "links out there leading round, back in and on",
          { "Presets/User -> Synced", "Synced/s.rcp", "Synced/Loop -> Synced", "Synced/Home -> .", "Synced/Back -> Presets",
            "Synced/Other -> Other", "Other/o.rcp", "Other/Again -> Synced" },
          "User(s=1)",
          "User/Other/o.rcp User/s.rcp",
          3,
          8 },
        { "two links to one folder: walked once, under the first", { "Presets/A -> Synced", "Presets/B -> Synced", "Synced/s.rcp" }, "A(s=0)", "A/s.rcp", 2, 3 },
        { "22-level chain of folder links inside", chain,
          "c00(p0=0) c01(p1=1) c02(p2=2) c03(p3=3) c04(p4=4) c05(p5=5) c06(p6=6) c07(p7=7) c08(p8=8) c09(p9=9) "
          "c10(p10=10) c11(p11=11) c12(p12=12) c13(p13=13) c14(p14=14) c15(p15=15) c16(p16=16) c17(p17=17) "
          "c18(p18=18) c19(p19=19) c20(p20=20) c21(p21=21)",
          "c00/p0.rcp c01/p1.rcp c02/p2.rcp c03/p3.rcp c04/p4.rcp c05/p5.rcp c06/p6.rcp c07/p7.rcp c08/p8.rcp "
          "c09/p9.rcp c10/p10.rcp c11/p11.rcp c12/p12.rcp c13/p13.rcp c14/p14.rcp c15/p15.rcp c16/p16.rcp "
          "c17/p17.rcp c18/p18.rcp c19/p19.rcp c20/p20.rcp c21/p21.rcp",
          23,
          22 + 21 * 3 + 1 },
        { "linked presets: any regular file under the link's name, nothing dangling or special",
          { "Presets/f.rcp", "Presets/Alias.rcp -> Presets/f.rcp", "Presets/Synced.rcp -> Elsewhere.rcp", "Elsewhere.rcp",
            "Presets/Notes.rcp -> notes.txt", "notes.txt", "Presets/Gone.rcp -> Presets/nothing.rcp", "Presets/Null.rcp -> /dev/null" },
          "Factory(Alias=0,f=1,Notes=2,Synced=3)",
          "Alias.rcp f.rcp Notes.rcp Synced.rcp",
          1,
          6 },
    };

    // Every case gets a fresh home, so trees and links of one case never reach another.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryHome home;
        const auto root = home.folder().getChildFile ("Presets");
        buildTree (home.folder(), c.tree);

        // No limits are passed, so the scan uses its defaults, which none of these trees reach.
        const auto scan = sorvane::scanPresetFolder (root, ".rcp");

        EXPECT_EQ (describe (scan.categories), c.categories);
        EXPECT_EQ (describe (scan.presets, root), c.flatList);
        // The note is streamed so that a failure shows which limit the walk thought it hit.
        EXPECT_TRUE (scan.limitNote.isEmpty()) << scan.limitNote;
        // Every folder here is new, so the result must come from a walk and not from a kept one.
        EXPECT_FALSE (scan.work.reused);
        EXPECT_EQ (scan.work.foldersListed, c.foldersListed);
        EXPECT_EQ (scan.work.entriesVisited, c.entriesVisited);
    }
}

namespace
{
// Gives each verdict its enumerator's name, so that the expected strings read like the enum; "?"
// is returned only for a value outside the listed cases.
const char* subFolderVerdictName (sorvane::SubFolderVerdict verdict)
{
    using V = sorvane::SubFolderVerdict;
    switch (verdict)
    {
        case V::walked: return "walked";
        case V::cutByLimit: return "cutByLimit";
        case V::notAFolder: return "notAFolder";
        case V::linkToNonFolder: return "linkToNonFolder";
        case V::linkLoop: return "linkLoop";
        case V::linkDangling: return "linkDangling";
        case V::linkUnreadable: return "linkUnreadable";
        case V::linkIntoPresetFolder: return "linkIntoPresetFolder";
        case V::linkAroundPresetFolder: return "linkAroundPresetFolder";
        case V::alreadyWalked: return "alreadyWalked";
    }
    return "?";
}

/** "name=verdict>target" for each entry the walk kept, sorted; targets relative to home. */
juce::String describeSubFolders (const sorvane::PresetFolderScan& scan, const juce::File& home)
{
    juce::StringArray parts;
    for (const auto& entry : scan.subFolders)
    {
        // Entries with no target (real folders and plain files) get no ">" part; targets are
        // relative to home, so a path outside it starts with "..".
        const auto target = entry.target.isEmpty() ? juce::String() : ">" + juce::File (entry.target).getRelativePathFrom (home);
        parts.add (entry.name + "=" + subFolderVerdictName (entry.verdict) + target);
    }
    // A case-sensitive sort, so that the expected string does not depend on the order of the walk.
    parts.sort (false);
    return parts.joinIntoString (" ");
}
} // namespace

// What a save asks before writing into a sub-folder: how the walk took it.
TEST (PresetScanBounds, TheWalkSaysHowItTookEachEntryOfThePresetFolder)
{
    TemporaryHome home;
    const auto root = home.folder().getChildFile ("Presets");
    // One entry for each verdict: a real folder, a plain file, a link out of the folder, a second
    // link to the same target, links into and around the preset folder, links to a file and to a
    // device, a dangling link and a two-link loop.
    buildTree (home.folder(), { "Presets/f.rcp", "Presets/Plain/p.rcp", "Presets/notes", "Synced/s.rcp", "Presets/Out -> Synced",
                                "Presets/Twice -> Synced", "Presets/Self -> Presets", "Presets/Alias -> Presets/Plain", "Presets/Up -> .",
                                "Presets/Root -> /", "notes.txt", "Presets/File -> notes.txt", "Presets/Null -> /dev/null",
                                "Presets/Gone -> Nowhere", "Presets/LoopA -> Presets/LoopB", "Presets/LoopB -> Presets/LoopA" });

    const auto scan = sorvane::scanPresetFolder (root, ".rcp");
    EXPECT_EQ (describe (scan.categories), "Factory(f=2) Out(s=0) Plain(p=1)") << "the walk itself is as before";
    // Worked cases: Out and Twice both lead to Synced, and Out comes first, so Twice is
    // alreadyWalked; Null's target is two levels above the temporary home, hence "../../dev/null".
    // f.rcp is a preset and gets no entry.
    EXPECT_EQ (describeSubFolders (scan, home.folder()),
               "Alias=linkIntoPresetFolder>Presets/Plain File=linkToNonFolder>notes.txt Gone=linkDangling>Nowhere "
               "LoopA=linkLoop>Presets/LoopB LoopB=linkLoop>Presets/LoopA Null=linkToNonFolder>../../dev/null "
               "Out=walked>Synced Plain=walked Root=linkAroundPresetFolder>/ Self=linkIntoPresetFolder>Presets "
               "Twice=alreadyWalked>Synced Up=linkAroundPresetFolder>. notes=notAFolder");

    // Even for a link, the path kept is the link's own place in the preset folder, not its target.
    for (const auto& entry : scan.subFolders)
        EXPECT_EQ (entry.path, root.getChildFile (entry.name)) << "at the path presets in it are listed under";

    // A folder whose listing a limit cut short might not list a preset saved into it.
    juce::StringArray many;
    // Cut lists one entry, User, and User holds 30 presets; with at most 20 entries the walk stops
    // inside User.
    for (int i = 0; i < 30; ++i)
        many.add ("Cut/User/p" + juce::String (i) + ".rcp");
    buildTree (home.folder(), many);
    const auto cutRoot = home.folder().getChildFile ("Cut");
    const auto cut = sorvane::scanPresetFolder (cutRoot, ".rcp", { 16, 20 });
    EXPECT_EQ (describeSubFolders (cut, home.folder()), "User=cutByLimit");

    // So a save refuses it, saying why.
    const auto refusal = sorvane::prepareSaveFolder (cutRoot, "User", [&]
                                                     { return sorvane::scanPresetFolder (cutRoot, ".rcp", { 16, 20 }); });
    EXPECT_EQ (refusal, "The User folder \"" + cutRoot.getChildFile ("User").getFullPathName()
                            + "\" cannot be listed whole, so a preset saved there might not be listed. " + cut.limitNote);
    // With the default limits the same 31 entries are listed whole, so nothing is refused.
    EXPECT_TRUE (sorvane::prepareSaveFolder (cutRoot, "User", [&]
                                             { return sorvane::scanPresetFolder (cutRoot, ".rcp"); })
                     .isEmpty());
}

TEST (PresetScanBounds, DepthAndEntryLimitsStopTheWalkAndSaySo)
{
    TemporaryHome home;

    {
        const auto root = home.folder().getChildFile ("Deep");
        // The 20 d folders nest, each holding one preset, p1 at depth 1 through p20 at depth 20.
        buildTree (root, deepTree (20));

        const auto scan = sorvane::scanPresetFolder (root, ".rcp");
        EXPECT_EQ (scan.presets.size(), 16u) << "levels 1 to 16 are walked";
        // The root plus the 16 d folders of levels 1 to 16 make 17 folders listed.
        EXPECT_EQ (scan.work.foldersListed, 17);
        EXPECT_TRUE (scan.limitNote.contains ("16 levels")) << scan.limitNote;

        // The limits are given as { depth, entries }; a depth of 3 keeps p1 to p3.
        const auto shallow = sorvane::scanPresetFolder (root, ".rcp", { 3, 1000 });
        EXPECT_EQ (describe (shallow.presets, root), "d/d/d/p3.rcp d/d/p2.rcp d/p1.rcp");
        EXPECT_TRUE (shallow.limitNote.contains ("3 levels")) << shallow.limitNote;
    }

    {
        const auto root = home.folder().getChildFile ("Many");
        juce::StringArray entries;
        for (int i = 0; i < 30; ++i)
            entries.add ("Kit/p" + juce::String (i) + ".rcp");
        buildTree (root, entries);

        // The entry limit counts across the whole walk: Kit in the root is 1 entry, so only 19 of
        // its 30 presets fit into 20.
        const auto scan = sorvane::scanPresetFolder (root, ".rcp", { 16, 20 });
        EXPECT_EQ (scan.presets.size(), 19u) << "the folder Kit is one of the 20 entries";
        EXPECT_TRUE (scan.limitNote.contains ("more than 20 entries")) << scan.limitNote;
        EXPECT_EQ (scan.work.entriesVisited, 20);

        // 1 + 30 entries exactly reach a limit of 31, and that is not a cut.
        EXPECT_TRUE (sorvane::scanPresetFolder (root, ".rcp", { 16, 31 }).limitNote.isEmpty());
    }

    {
        // A link to a big folder out there is walked as far as the limits allow.
        const auto root = home.folder().getChildFile ("Linked");
        // The link is made relative to the home, so Big points at the Many folder built above.
        buildTree (home.folder(), { "Linked/Big -> Many" });

        const auto scan = sorvane::scanPresetFolder (root, ".rcp", { 16, 20 });
        for (const auto& preset : scan.presets)
            EXPECT_TRUE (preset.getRelativePathFrom (root).startsWith ("Big/Kit/p")) << preset.getFullPathName();
        // The link Big, the folder Kit and 18 presets make the 20 entries.
        EXPECT_EQ (scan.presets.size(), 18u) << "the link and the folder Kit are two of the 20 entries";
        EXPECT_EQ (scan.work.entriesVisited, 20);
        EXPECT_TRUE (scan.limitNote.contains ("more than 20 entries")) << scan.limitNote;
    }
}

TEST (PresetScanBounds, AWalkIsReusedOnlyWhileNoFolderItWalkedHasChanged)
{
    TemporaryHome home;
    const auto root = home.folder().getChildFile ("Presets");
    buildTree (root, { "f.rcp", "Bass/b.rcp", "Bass/Deep/d.rcp" });

    // Puts the modification time of every walked folder an hour back, so the change that follows
    // always gives some folder a time different from the one the kept walk saw.
    const auto age = [&root]
    {
        const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        for (const auto* path : { "", "Bass", "Bass/Deep" })
            root.getChildFile (path).setLastModificationTime (longAgo);
    };
    const auto flat = [&root]
    { return describe (sorvane::scanPresetFolder (root, ".rcp").presets, root); };

    age();
    EXPECT_EQ (flat(), "Bass/Deep/d.rcp Bass/b.rcp f.rcp");
    // Nothing changed, so the second scan must give the same list.
    EXPECT_EQ (flat(), "Bass/Deep/d.rcp Bass/b.rcp f.rcp") << "served again";

    struct Change
    {
        const char* name;
        std::function<void()> make;
        const char* expected;
    };

    // Adding, renaming or deleting an entry, or adding a folder, each changes the listing of the
    // folder that holds it: Bass/Deep, Bass, the root and the root again.
    const Change changes[] = {
        { "a preset added deep down", [&]
          { writeBytes (root.getChildFile ("Bass/Deep/e.rcp"), "e", 1); },
          "Bass/Deep/d.rcp Bass/Deep/e.rcp Bass/b.rcp f.rcp" },
        { "a preset renamed", [&]
          { root.getChildFile ("Bass/b.rcp").moveFileTo (root.getChildFile ("Bass/c.rcp")); },
          "Bass/Deep/d.rcp Bass/Deep/e.rcp Bass/c.rcp f.rcp" },
        { "a preset deleted", [&]
          { root.getChildFile ("f.rcp").deleteFile(); },
          "Bass/Deep/d.rcp Bass/Deep/e.rcp Bass/c.rcp" },
        { "a folder added", [&]
          { writeBytes (root.getChildFile ("Alpha/a.rcp"), "a", 1); },
          "Alpha/a.rcp Bass/Deep/d.rcp Bass/Deep/e.rcp Bass/c.rcp" },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        // Ages the folders again, because the previous change left a fresh time on at least one of
        // them.
        age();
        flat(); // walked and kept
        change.make();
        EXPECT_EQ (flat(), change.expected);
    }
}
