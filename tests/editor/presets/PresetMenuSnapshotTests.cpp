/*
 * Builds one fixed scene of the preset selector, the category menu and the presets window, then
 * checks that each renders pixel for pixel the same twice, writes the renders and an on-screen
 * composite as PNG files to the test output folder, and samples a few pixels for their expected
 * colours. browserCategories and factoryItems supply the data, Scene applies it and sets the
 * hovered rows through a FakeMouse and mouse moves, and composite lays the three renders out as
 * they sit on screen.
 */
#include "PresetMenuTestSupport.h"
#include "editor/presets/ModernPresetSelector.h"

using namespace sorvane::test;

namespace presetMenuSnapshotTests
{
namespace
{
std::vector<PresetCategoryItem> browserCategories()
{
    // Ten categories with mixed lengths; "Keys" has no presets and one name is long.
    const std::vector<std::pair<const char*, juce::StringArray>> rows {
        { "Factory", { "Default", "Gentle Glue", "Punchy Drums", "Vocal Rider", "Bus Squeeze", "Parallel Smash", "Soft Knee Master" } },
        { "Bass", { "Round Bass", "Slap Control" } },
        { "Drums", { "Room Crush", "Snare Snap", "Kick Tight" } },
        { "Experimental textures and long names", { "Pump" } },
        { "Guitars", { "Crunch Even" } },
        { "Keys", {} },
        { "Mastering", { "Two Bus", "Loud" } },
        { "Mix Bus", { "Glue" } },
        { "User", { "Mine" } },
        { "Vocals", { "Podcast", "Airy Lead" } },
    };

    std::vector<PresetCategoryItem> list;
    // Flat indices run on across categories: Factory takes 0 to 6, Bass 7 and 8, Drums 9 to 11,
    // and "Keys" takes none, so Mastering goes on from Guitars' 13 with 14 and 15.
    int flat = 0;
    for (const auto& [name, presets] : rows)
    {
        PresetCategoryItem item { name, presets, {} };
        for (int i = 0; i < presets.size(); ++i)
            item.indices.push_back (flat++);
        list.push_back (item);
    }
    return list;
}

std::vector<PresetSubMenu::MenuItem> factoryItems()
{
    std::vector<PresetSubMenu::MenuItem> items;
    // Builds items from Factory only; the third field is true just for i == 2, "Punchy Drums".
    const auto factory = browserCategories().front();
    for (int i = 0; i < factory.presets.size(); ++i)
        items.push_back ({ factory.presets[i], factory.indices[(size_t) i], i == 2 });
    // Only the shown name of row 5 is lengthened; its flat index stays 5.
    items[5].name = "Parallel Smash with a name far too long for the window";
    return items;
}

juce::Image render (juce::Component& c)
{
    // The whole local area at scale 1.0, with child components drawn.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

void writePng (const juce::Image& image, const juce::String& name)
{
    auto file = testOutputFolder().getChildFile (name);
    // juce::FileOutputStream writes after any existing content, so the old file is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // No tolerance: a single differing pixel or a size change fails.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Each channel, alpha included, may differ by at most tolerance; with the default 2, an expected
// red of 0x4A (74) accepts 72 to 76.
void expectColourNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto c = image.getPixelAt (x, y);
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b) <= tolerance; };
    EXPECT_TRUE (near (c.getRed(), expected.getRed()) && near (c.getGreen(), expected.getGreen())
                 && near (c.getBlue(), expected.getBlue()) && near (c.getAlpha(), expected.getAlpha()))
        << "pixel (" << x << ", " << y << ") is " << c.toDisplayString (true) << ", expected "
        << expected.toDisplayString (true);
}

/** The three preset windows, filled as they look after opening the browser on
    "Punchy Drums" with the mouse over another category. */
struct Scene
{
    FakeMouse mouse;
    ModernPresetSelector selector;
    ModernPresetMenu menu;
    PresetSubMenu subMenu;

    Scene()
    {
        selector.setBounds (0, 0, 420, 50);
        selector.setPresetList (browserCategories(), 3, "Punchy Drums*");

        menu.setMouseReader (mouse.reader());
        menu.setCategories (browserCategories(), 3);
        menu.showSubMenu (0);
        // y = 36 + 2 * 38 + 10 = 122, which the test later confirms as hovered row 2 of the menu.
        menu.mouseMove (mouseAt (menu, 100, 36 + 2 * 38 + 10));

        subMenu.setMouseReader (mouse.reader());
        subMenu.setItems (factoryItems());
        // y = 7 + 4 * 32 + 10 = 145, which the test later confirms as hovered row 4 of the presets
        // window.
        subMenu.mouseMove (mouseAt (subMenu, 100, 7 + 4 * 32 + 10));
    }

    /** The windows where they appear on screen, over a plain backdrop. */
    juce::Image composite()
    {
        // The menu sits 5 pixels below the selector, and the presets window 5 pixels right of the
        // menu; subY offsets it by 36 - 7 so its first row lines up with the expanded first
        // category's row.
        const auto menuTop = selector.getHeight() + 5;
        const auto subX = menu.getWidth() + 5;
        const auto subY = menuTop + 36 - 7;

        // A 20-pixel margin all round; the height follows whichever of the two lower windows
        // reaches further down.
        juce::Image image (juce::Image::ARGB, 20 + subX + subMenu.getWidth() + 20,
                           20 + juce::jmax (menuTop + menu.getHeight(), subY + subMenu.getHeight()) + 20, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF3A3A40));
        g.drawImageAt (render (selector), 20, 20);
        g.drawImageAt (render (menu), 20, 20 + menuTop);
        g.drawImageAt (render (subMenu), 20 + subX, 20 + subY);
        return image;
    }
};
} // namespace

TEST (PresetMenuSnapshot, WindowsRenderTheSameEveryTimeAndAreWrittenForReview)
{
    Scene scene;
    // These preconditions fix what the renders show; if one fails, the written images would not
    // show the intended scene.
    ASSERT_EQ (scene.menu.getExpandedIndex(), 0);
    ASSERT_EQ (scene.menu.getHoveredIndex(), 2);
    ASSERT_TRUE (scene.menu.isScrollBarShown());
    ASSERT_EQ (scene.subMenu.getHoveredIndex(), 4);

    const auto menu = render (scene.menu);
    const auto subMenu = render (scene.subMenu);
    const auto selector = render (scene.selector);

    // Rendering again and comparing exactly catches output that changes from one paint to the
    // next.
    EXPECT_TRUE (samePixels (menu, render (scene.menu)));
    EXPECT_TRUE (samePixels (subMenu, render (scene.subMenu)));
    EXPECT_TRUE (samePixels (selector, render (scene.selector)));

    // The PNGs are only written for a person to look at; nothing here compares them with stored
    // images.
    writePng (menu, "preset-menu.png");
    writePng (subMenu, "preset-submenu.png");
    writePng (selector, "preset-selector.png");
    writePng (scene.composite(), "preset-browser-open.png");
}

TEST (PresetMenuSnapshot, KeyColoursSitWhereTheyBelong)
{
    Scene scene;
    const auto menu = render (scene.menu);
    expectColourNear (menu, 250, 5, juce::Colour (0xFF151515));          // header
    // (1, 55) is the left edge of the first row, midway down its 38 pixels below the 36-pixel
    // header.
    expectColourNear (menu, 1, 36 + 19, juce::Colour (0xFF4A9EFF));      // expanded row's bar
    expectColourNear (menu, 264, 41 + 4, juce::Colour (0xFFBABABA), 12); // scroll bar thumb at the top of its gutter

    const auto subMenu = render (scene.subMenu);
    // Row 2 begins at 7 + 2 * 32 = 71; the bar is sampled at y 87, the badge at (203, 83) and the
    // row fill at y 73.
    const auto currentTop = 7 + 2 * 32;
    expectColourNear (subMenu, 1, currentTop + 16, juce::Colour (0xFF4A9EFF));             // current preset's bar
    expectColourNear (subMenu, 199 + 4, currentTop + 8 + 4, juce::Colour (0xFF4A9EFF), 6); // its badge
    expectColourNear (subMenu, 120, currentTop + 2, juce::Colour (0xFF1F1F1F), 3);         // its row

    const auto selector = render (scene.selector);
    expectColourNear (selector, 5, 5, juce::Colour (0xFF1F1F1F));
    expectColourNear (selector, 0, 25, juce::Colour (0xFF4C4C4C), 3); // quiet border

    // Entering the selector changes the border sampled at (0, 25) from 0xFF4C4C4C to 0xFF8F8F8F.
    scene.selector.mouseEnter (mouseAt (scene.selector, 10, 10));
    expectColourNear (render (scene.selector), 0, 25, juce::Colour (0xFF8F8F8F), 3); // brighter under the mouse
}
} // namespace presetMenuSnapshotTests
