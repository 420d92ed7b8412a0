/*
 * Builds the real editor over eleven saved presets in several category folders and opens the
 * preset menu with a click. It checks the menu: the category order, the expanded category, the
 * overlay's parent, the menu below the selector, and a darker lower half of the editor. It then
 * writes the editor and both menu windows as one PNG into the test output folder. render snapshots
 * a component, meanBrightness averages a region, and composite places each snapshot at its screen
 * position over a backdrop with a margin.
 */
#include "presets/PresetTestHome.h"
#include "editor/DialogTestSupport.h"
#include "editor/EditorFixture.h"
#include "editor/presets/ModernPresetSelectorWrapper.h"
#include "presets/PresetBox.h"
#include "editor/presets/PresetBrowserArea.h"

// The editor with its preset area and the menu open, written as a
// picture for people to look at (run under xvfb-run).
using namespace sorvane::test;

namespace
{
juce::Image render (juce::Component& c)
{
    // Clipped to the component and at scale 1, so image pixels match component coordinates.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    // Sums each pixel's brightness, 0 to 1, and divides by the pixel count. For example, a 2×1
    // area with one white and one black pixel gives 0.5.
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();
    return (float) (sum / (double) (area.getWidth() * area.getHeight()));
}

/** The editor and the preset windows where they stand on screen, over a plain backdrop. */
juce::Image composite (juce::Component& editor, std::initializer_list<juce::Component*> windows)
{
    // The bounding box on screen of the editor and every listed window, since the menus are
    // separate windows outside the editor.
    auto area = editor.getScreenBounds();
    for (auto* w : windows)
        area = area.getUnion (w->getScreenBounds());

    // A 20 px margin on each side, hence +40 per dimension. For example, a union at (60,40) sized
    // 800×600 gives an 840×640 image with origin (40,20), and the editor is drawn at (20,20).
    const auto origin = area.getPosition() - juce::Point<int> (20, 20);
    juce::Image image (juce::Image::ARGB, area.getWidth() + 40, area.getHeight() + 40, true);
    juce::Graphics g (image);
    // An opaque backdrop, so any transparent parts of the windows show against a known colour.
    g.fillAll (juce::Colour (0xFF3A3A40));
    g.drawImageAt (render (editor), editor.getScreenX() - origin.x, editor.getScreenY() - origin.y);

    for (auto* w : windows)
        g.drawImageAt (render (*w), w->getScreenX() - origin.x, w->getScreenY() - origin.y);

    return image;
}
} // namespace

TEST (PresetBrowserSnapshot, EditorWithTheMenuOpenOnAFewCategories)
{
    SKIP_WITHOUT_DISPLAY();
    TemporaryHome home;
    ScopedSettingsFolder settings;
    EditorHost host;
    auto& manager = *host.processor->presetManager;

    for (const auto* path : { "Gentle Glue", "Soft Knee Master", "Bass/Round Bass", "Bass/Slap Control",
                              "Drums/Kick Tight", "Drums/Punchy Drums", "Drums/Room Crush", "Drums/Snare Snap",
                              "User/Warm Lead", "Vocals/Airy Lead", "Vocals/Podcast" })
    {
        // Paths are given without extension; those with no folder lie at the top level, which the
        // menu lists as "Factory".
        const auto file = manager.presetFolder.getChildFile (juce::String (path) + manager.presetExtension);
        file.getParentDirectory().createDirectory();
        // Writes the processor's current state into the file.
        manager.savePresetInternal (nullptr, file);
    }

    auto& editor = host.open();
    editor.setTopLeftPosition (60, 40);
    editor.addToDesktop (0);
    editor.setVisible (true);

    ASSERT_NE (editor.getPresetArea(), nullptr);
    auto& browser = *editor.getPresetArea()->getBrowser();
    auto& selector = browser.presetSelector;
    // Loading a Drums preset makes Drums the current category, which the menu is expected to open.
    browser.loadPresetFile (manager.presetFolder.getChildFile ("Drums/Punchy Drums.rcp"));
    browser.refresh();
    ASSERT_EQ (selector.getText(), "Punchy Drums");

    // Taken with the menu closed, as the baseline for the dimming check.
    const auto closedImage = render (editor);
    uitest::clickOn (selector);
    // Opening is asynchronous, so messages are pumped until both the menu and its submenu are
    // shown.
    ASSERT_TRUE (uitest::dispatchUntil ([&]
                                        { return selector.isMenuOpen() && selector.getMenu()->getSubMenu()->isVisible(); }));
    uitest::dispatchFor (300); // the deferred opening steps and hover tracking settle

    auto& menu = *selector.getMenu();
    auto& subMenu = *menu.getSubMenu();

    juce::StringArray names;
    for (const auto& category : menu.getCategories())
        names.add (category.name);
    EXPECT_EQ (names, juce::StringArray ({ "Factory", "Bass", "Drums", "User", "Vocals" }));
    // Index 2 is Drums in the order checked above.
    EXPECT_EQ (menu.getExpandedIndex(), 2) << "the current preset's category is open";
    EXPECT_NE (selector.getOverlay(), nullptr);
    EXPECT_EQ (selector.getOverlay()->getParentComponent(), &editor) << "the overlay dims the whole editor";
    EXPECT_GE (menu.getScreenY(), selector.getScreenBounds().getBottom());

    // The equaliser half of the editor lies well away from the menu windows.
    const auto lowerHalf = juce::Rectangle<int> (0, editor.getHeight() / 2, editor.getWidth(), editor.getHeight() / 2);
    // The lower half must be less than half as bright as before the menu opened.
    EXPECT_LT (meanBrightness (render (editor), lowerHalf), 0.5f * meanBrightness (closedImage, lowerHalf)) << "dimmed";

    const auto image = composite (editor, { &menu, &subMenu });
    const auto file = testOutputFolder().getChildFile ("preset-browser-in-editor.png");
    // Removing any earlier picture means existsAsFile below proves this run wrote it.
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    EXPECT_TRUE (file.existsAsFile());

    // The menu's windows are hidden before the editor they came from is closed.
    selector.hideMenu();
    host.close();
}
