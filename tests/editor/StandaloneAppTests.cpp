#include "EditorFixture.h"

#include <cstdlib>

using namespace sorvane::test;

namespace standaloneAppTests
{
namespace
{
juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return output;
}

/** The Standalone app built next to this test program (SORVANE_STANDALONE overrides). */
juce::File standaloneApp()
{
    if (const auto* path = std::getenv ("SORVANE_STANDALONE"); path != nullptr && juce::File::isAbsolutePath (path))
        return juce::File (path);

    auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    for (int up = 0; up < 4; ++up, dir = dir.getParentDirectory())
        for (auto* config : { "Debug", "Release", "RelWithDebInfo", "MinSizeRel", "" })
            if (auto app = dir.getChildFile ("Sorvane_artefacts").getChildFile (config).getChildFile ("Standalone/Sorvane");
                app.existsAsFile())
                return app;

    return {};
}

/** The geometry of the first viewable top-level window titled "Sorvane", empty when there is none. */
juce::Rectangle<int> sorvaneWindow()
{
    for (const auto& line : juce::StringArray::fromLines (run ({ "xwininfo", "-root", "-tree" })))
    {
        if (! line.contains ("\"Sorvane\""))
            continue;

        const auto id = line.trim().upToFirstOccurrenceOf (" ", false, false);
        const auto info = run ({ "xwininfo", "-id", id });
        if (! info.contains ("IsViewable"))
            continue;

        auto field = [&info] (const char* name)
        {
            return info.fromFirstOccurrenceOf (name, false, false).trim().getIntValue();
        };
        return { field ("Absolute upper-left X:"), field ("Absolute upper-left Y:"), field ("Width:"), field ("Height:") };
    }
    return {};
}
} // namespace

// Needs an X server (ctest runs under xvfb-run); the app crashes without one.
TEST (StandaloneApp, StartsUnderXAndShowsTheEditor)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";

    const auto app = standaloneApp();
    ASSERT_TRUE (app.existsAsFile()) << "the Standalone app is built with the plug-in";

    ScopedSettingsFolder settings;
    settings.storeRatioText ("0.55");
    const auto home = juce::File::createTempFile ("sorvane-standalone-home");
    ASSERT_TRUE (home.createDirectory());

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { "env", "HOME=" + home.getFullPathName(),
                                                    juce::String (sorvane::editor::kSettingsFolderVariable) + "=" + settings.file().getParentDirectory().getFullPathName(),
                                                    app.getFullPathName() },
                                0));

    // Only a hang uses up the tries (two minutes): a busy machine makes the start slower, never a failure.
    juce::Rectangle<int> window;
    for (int tries = 0; tries < 1200 && window.isEmpty() && process.isRunning(); ++tries)
    {
        juce::Thread::sleep (100);
        window = sorvaneWindow();
    }
    juce::Thread::sleep (1000); // let it paint

    const auto shot = testOutputFolder().getChildFile ("standalone.png");
    shot.deleteFile();
    run ({ "import", "-window", "root", shot.getFullPathName() });

    EXPECT_TRUE (process.isRunning());
    process.kill();
    process.waitForProcessToFinish (5000); // reaps it
    home.deleteRecursively();

    ASSERT_FALSE (window.isEmpty()) << "no Sorvane window appeared";
    // The editor opens at 687 x 606 inside the app's frame, title bar and notice strip.
    EXPECT_GE (window.getWidth(), 687);
    EXPECT_LE (window.getWidth(), 687 + 16);
    EXPECT_GE (window.getHeight(), 606);

    ASSERT_TRUE (shot.existsAsFile()) << "imagemagick's import takes the screenshot";
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (image.isValid());

    // The editor's artwork shows in the window: its bottom rows are not one flat colour.
    const auto rows = window.withTrimmedTop (window.getHeight() - 100).getIntersection (image.getBounds());
    ASSERT_FALSE (rows.isEmpty());
    const auto first = image.getPixelAt (rows.getX(), rows.getY());
    auto differing = 0;
    for (int y = rows.getY(); y < rows.getBottom(); y += 3)
        for (int x = rows.getX(); x < rows.getRight(); x += 3)
            differing += image.getPixelAt (x, y) != first ? 1 : 0;
    EXPECT_GT (differing, 100);
}
} // namespace standaloneAppTests
