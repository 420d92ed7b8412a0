/*
 * Runs the preset selector against a real desktop: where the menu and presets windows open, that
 * every way of closing them leaves only the editor, that only a new press outside closes them,
 * that a window near the screen edge stays put, and that destroying windows while their deferred
 * steps are queued delivers no pick. DesktopFixture puts the selector in an editor window on the
 * desktop, feeds it a FakeMouse and records picks. Opening is asynchronous, so open waits in order
 * for the presets window to show, for posted steps to run and for hover tracking to end.
 */
#include "PresetMenuTestSupport.h"
#include "editor/presets/ModernPresetSelector.h"

#include <functional>

using namespace sorvane::test;

namespace
{
/** A stand-in editor window on the desktop holding the selector, as the browser does. */
struct DesktopFixture
{
    FakeMouse mouse;
    // Taken before anything is added, so desktopWindows counts only this fixture's windows.
    int desktopBefore = juce::Desktop::getInstance().getNumComponents();
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();
    std::unique_ptr<ModernPresetSelector> selector = std::make_unique<ModernPresetSelector>();
    std::vector<int> picks;

    explicit DesktopFixture (int currentIndex = 4)
    {
        editor->setBounds (200, 150, 700, 500);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->addAndMakeVisible (*selector);
        selector->setBounds (100, 40, 420, 50);
        // The dimming overlay is added to this component; the first test checks it covers the
        // editor.
        selector->overlayParent = editor.get();
        selector->setMouseReader (mouse.reader());
        selector->onPresetSelected = [this] (int index)
        { picks.push_back (index); };
        // Four categories of three presets; flat 4 is the second preset of the second.
        selector->setPresetList (makeCategories (4, 3), currentIndex, "Preset 2.2");
    }

    // Selector before editor, then the queue is drained so steps posted by destroyed windows run
    // before the next fixture starts.
    ~DesktopFixture()
    {
        selector.reset();
        editor.reset();
        runPostedSteps();
    }

    // Both windows belong to the selector; these accessors must not be used after
    // selector.reset().
    ModernPresetMenu& menu() const { return *selector->getMenu(); }
    PresetSubMenu& subMenu() const { return *selector->getMenu()->getSubMenu(); }

    /** Opens the menu and waits until the deferred opening steps and the presets
        window's hover tracking are over. */
    void open (bool expectSubMenu = true)
    {
        selector->showMenu();
        if (expectSubMenu)
        {
            ASSERT_TRUE (dispatchUntil ([this]
                                        { return subMenu().isVisible(); }));
        }
        ASSERT_TRUE (runPostedSteps());
        ASSERT_TRUE (dispatchUntil ([this]
                                    { return ! subMenu().isTrackingHover(); }));
    }

    /** Lets the close timer tick `n` more times (each tick reads the mouse once). */
    void waitTicks (int n) const
    {
        // The close timer reads the mouse once per tick, so n more reads means n more ticks have
        // passed.
        const auto target = mouse.reads() + n;
        ASSERT_TRUE (dispatchUntil ([this, target]
                                    { return mouse.reads() >= target; }));
    }

    int desktopWindows() const { return juce::Desktop::getInstance().getNumComponents() - desktopBefore; }

    void expectClosed() const
    {
        EXPECT_FALSE (selector->isMenuOpen());
        EXPECT_EQ (selector->getOverlay(), nullptr);
        EXPECT_FALSE (selector->isCloseTimerRunning());
        EXPECT_FALSE (menu().isOnDesktop());
        EXPECT_FALSE (subMenu().isOnDesktop());
        EXPECT_FALSE (subMenu().isVisible());
        EXPECT_EQ (menu().getExpandedIndex(), -1);
        EXPECT_EQ (desktopWindows(), 1) << "only the editor is left on the desktop";
        // One child, the selector, is all that is left once the overlay is removed.
        EXPECT_EQ (editor->getNumChildComponents(), 1) << "the overlay has left the editor";
    }
};
} // namespace

TEST (PresetSelectorDesktop, OpeningPlacesTheMenuBelowAndOpensTheCurrentCategory)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopFixture f;
    f.selector->showMenu();

    const auto area = f.selector->getScreenBounds();
    EXPECT_TRUE (f.menu().isOnDesktop());
    EXPECT_TRUE (f.menu().isVisible());
    // 270 wide and 50 + 4 * 38 = 202 high for four categories, 5 pixels below the selector.
    EXPECT_EQ (f.menu().getBounds(), juce::Rectangle<int> (area.getX(), area.getBottom() + 5, 270, 50 + 4 * 38));

    auto* overlay = f.selector->getOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), f.editor.get());
    EXPECT_EQ (overlay->getBounds(), f.editor->getLocalBounds());
    EXPECT_EQ (f.editor->getChildComponent (f.editor->getNumChildComponents() - 1), overlay) << "the overlay is on top";
    // The close timer starts with the menu, before any deferred step runs.
    EXPECT_TRUE (f.selector->isCloseTimerRunning());

    ASSERT_TRUE (dispatchUntil ([&]
                                { return f.subMenu().isVisible(); }));
    ASSERT_TRUE (runPostedSteps());

    // Flat index 4 lies in the second category (flat 3 to 5), so index 1 is both expanded and
    // selected.
    EXPECT_EQ (f.menu().getExpandedIndex(), 1);
    EXPECT_EQ (f.menu().getSelectedIndex(), 1);
    EXPECT_TRUE (f.subMenu().isOnDesktop());
    const auto menuArea = f.menu().getScreenBounds();
    // Menu top + 36 for the header + 38 for one row - 7 for the window's inset; height 14 + 3 * 32
    // = 110 for three presets.
    EXPECT_EQ (f.subMenu().getBounds(), juce::Rectangle<int> (menuArea.getRight() + 5, menuArea.getY() + 36 + 38 - 7,
                                                              225, 14 + 3 * 32))
        << "the first preset lines up with the category's row";
    ASSERT_EQ (f.subMenu().getItems().size(), 3u);
    EXPECT_EQ (f.subMenu().getSelectedIndex(), 1) << "the current preset is selected";
    EXPECT_EQ (f.desktopWindows(), 3);

    // A new list while open changes the shown text but not the open menu's categories.
    f.selector->setPresetList (makeCategories (2), -1, "Other");
    EXPECT_EQ (f.menu().getCategories().size(), 4u) << "an open menu keeps the list it was opened with";
    EXPECT_EQ (f.selector->getText(), "Other");

    f.selector->hideMenu();
    f.expectClosed();
}

TEST (PresetSelectorDesktop, UnknownCurrentPresetOpensNoPresetsAndSelectsTheFirstCategory)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopFixture f (-1);
    f.open (false);
    ASSERT_TRUE (runPostedSteps());

    EXPECT_TRUE (f.selector->isMenuOpen());
    EXPECT_FALSE (f.subMenu().isVisible());
    EXPECT_EQ (f.menu().getSelectedIndex(), 0);
    EXPECT_EQ (f.desktopWindows(), 2);

    f.selector->hideMenu();
    f.expectClosed();
}

TEST (PresetSelectorDesktop, EveryClosePathEndsWithNothingLeftOnTheDesktop)
{
    SKIP_WITHOUT_DISPLAY();

    struct Case
    {
        const char* name;
        std::function<void (DesktopFixture&)> close;
        std::vector<int> picks;
    };

    const auto key = [] (juce::Component& c, int code)
    { c.keyPressed (juce::KeyPress (code)); };

    // Each case closes the open menu one way and lists the flat indices it must pick.
    const std::vector<Case> cases {
        { "Escape in the menu", [&] (DesktopFixture& f)
          { key (f.menu(), juce::KeyPress::escapeKey); },
          {} },
        { "Escape in the presets", [&] (DesktopFixture& f)
          { key (f.subMenu(), juce::KeyPress::escapeKey); },
          {} },
        { "Click on the dimmed editor", [] (DesktopFixture& f)
          { f.selector->getOverlay()->mouseDown (mouseAt (*f.selector->getOverlay(), 20, 300)); },
          {} },
        { "Press outside every window", [] (DesktopFixture& f)
          {
              // (5, 5) lies outside every window, as the editor starts at (200, 150).
              f.mouse.moveTo ({ 5, 5 });
              f.mouse.press (true);
              ASSERT_TRUE (dispatchUntil ([&]
                                          { return ! f.selector->isMenuOpen(); }));
              f.mouse.press (false);
          },
          {} },
        { "Click on the header", [] (DesktopFixture& f)
          { f.menu().mouseDown (mouseAt (f.menu(), 150, 10)); },
          {} },
        { "Click below the last row", [] (DesktopFixture& f)
          { f.menu().mouseDown (mouseAt (f.menu(), 150, f.menu().getHeight() - 3)); },
          {} },
        { "Pick by click", [] (DesktopFixture& f)
          { f.subMenu().mouseDown (mouseAt (f.subMenu(), 80, 7 + 2 * 32 + 4)); },
          { 5 } },
        { "Pick by Return", [&] (DesktopFixture& f)
          {
              // Return picks the selected row, the current preset, flat 4; the pick is only
              // delivered once posted steps run.
              key (f.subMenu(), juce::KeyPress::returnKey);
              EXPECT_TRUE (f.selector->isMenuOpen()) << "the pick is posted";
              ASSERT_TRUE (runPostedSteps());
          },
          { 4 } },
        { "Back, then Escape", [&] (DesktopFixture& f)
          {
              key (f.subMenu(), juce::KeyPress::leftKey);
              EXPECT_FALSE (f.subMenu().isOnDesktop());
              EXPECT_TRUE (f.selector->isMenuOpen()) << "going back leaves the categories open";
              EXPECT_EQ (f.menu().getSelectedIndex(), 1);
              EXPECT_EQ (f.desktopWindows(), 2);
              key (f.menu(), juce::KeyPress::escapeKey);
          },
          {} },
    };

    // Each case gets a fresh fixture and, after closing, opens the same menu again, so no close
    // path can leave state that blocks reopening.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DesktopFixture f;
        f.open();
        ASSERT_EQ (f.desktopWindows(), 3);

        c.close (f);
        ASSERT_TRUE (runPostedSteps());
        f.expectClosed();
        EXPECT_EQ (f.picks, c.picks);

        f.open(); // the same menu opens again
        EXPECT_TRUE (f.selector->isMenuOpen());
        EXPECT_EQ (f.desktopWindows(), 3);
        f.selector->hideMenu();
        f.expectClosed();
    }
}

TEST (PresetSelectorDesktop, OnlyAFreshPressOutsideCloses)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopFixture f;

    // The press that opened the menu is still held, over the selector.
    f.mouse.moveTo (f.selector->getScreenBounds().getCentre());
    f.mouse.press (true);
    f.open();
    f.waitTicks (3);
    EXPECT_TRUE (f.selector->isMenuOpen());

    f.mouse.moveTo ({ 5, 5 }); // dragged outside, still held
    f.waitTicks (3);
    EXPECT_TRUE (f.selector->isMenuOpen());

    f.mouse.press (false);
    f.waitTicks (2);
    // Presses on the menu's or the presets window's centre must not close them.
    for (const auto inside : { f.menu().getScreenBounds().getCentre(), f.subMenu().getScreenBounds().getCentre() })
    {
        f.mouse.moveTo (inside);
        f.mouse.press (true);
        f.waitTicks (2);
        EXPECT_TRUE (f.selector->isMenuOpen()) << "a press on the menus is theirs";
        f.mouse.press (false);
        f.waitTicks (2);
    }

    f.mouse.moveTo ({ 5, 5 });
    f.mouse.press (true);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return ! f.selector->isMenuOpen(); }));
    f.expectClosed();
}

TEST (PresetSelectorDesktop, AMenuOpenedNearTheScreenEdgeIsNotMoved)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopFixture f;
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Places the selector near the bottom so the menu runs off the screen; it must still open 5
    // pixels below.
    f.editor->setTopLeftPosition (200, screen.getBottom() - 120);
    f.selector->showMenu();
    EXPECT_EQ (f.menu().getY(), f.selector->getScreenBounds().getBottom() + 5);
    EXPECT_GT (f.menu().getBottom(), screen.getBottom());
    f.selector->hideMenu();
}

TEST (PresetSelectorDesktop, DesktopMouseReadsThePointerWithNoButtonHeld)
{
    SKIP_WITHOUT_DISPLAY();
    const auto mouse = readDesktopMouse();
    // Compared with JUCE's own pointer position, read independently.
    EXPECT_EQ (mouse.position, juce::Desktop::getMousePosition());
    EXPECT_FALSE (mouse.buttonDown) << "nothing presses a button on the test server";
}

// Closing the editor while the menu's deferred steps are queued, or from inside a pick.
TEST (PresetSelectorLifetime, DestroyedWithOpeningStepsPending)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopFixture f;
    f.selector->showMenu();
    // Destroyed before the posted opening steps run; two rounds drain steps the first round posts
    // too.
    f.selector.reset();
    ASSERT_TRUE (runPostedSteps());
    ASSERT_TRUE (runPostedSteps());
    EXPECT_EQ (f.desktopWindows(), 1);
    // The overlay went with the selector, so the editor has no children.
    EXPECT_EQ (f.editor->getNumChildComponents(), 0);
}

TEST (PresetSelectorLifetime, DestroyedWithAPickPending)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopFixture f;
    f.open();
    // Return only posts the pick; destroying both windows before it runs must leave picks empty.
    f.subMenu().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    f.selector.reset();
    f.editor.reset();
    ASSERT_TRUE (runPostedSteps());
    EXPECT_TRUE (f.picks.empty());
    EXPECT_EQ (f.desktopWindows(), 0);
}

TEST (PresetSelectorLifetime, PickThatClosesTheEditor)
{
    SKIP_WITHOUT_DISPLAY();

    for (const auto byKey : { false, true })
    {
        SCOPED_TRACE (byKey ? "Return" : "click");
        DesktopFixture f;
        // The callback destroys its own selector and editor while the pick is being delivered.
        f.selector->onPresetSelected = [&f] (int index)
        {
            f.picks.push_back (index);
            f.selector.reset();
            f.editor.reset();
        };
        f.open();

        if (byKey)
            f.subMenu().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        else
            f.subMenu().mouseDown (mouseAt (f.subMenu(), 80, 7 + 4));

        ASSERT_TRUE (runPostedSteps());
        // Return picks the current preset, flat 4; the click at y 11 is in the first row, flat 3.
        EXPECT_EQ (f.picks, std::vector<int> { byKey ? 4 : 3 });
        EXPECT_EQ (f.desktopWindows(), 0);
    }
}

TEST (PresetMenuLifetime, WindowsDestroyedBeforeTheirDeferredStepsRun)
{
    // No display needed: nothing here reaches the desktop.
    FakeMouse mouse;
    {
        // These windows never go on the desktop, so no display is needed.
        auto subMenu = std::make_unique<PresetSubMenu>();
        subMenu->setMouseReader (mouse.reader());
        subMenu->setVisible (true);
        subMenu->setItems ({ { "One", 0, true }, { "Two", 1, false } });
        subMenu->focusGained (juce::Component::focusChangedDirectly);
        // Deletion follows at once, while the pick is still queued.
        subMenu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // posts a pick
        subMenu.reset();
    }
    {
        auto menu = std::make_unique<ModernPresetMenu>();
        menu->setMouseReader (mouse.reader());
        menu->setCategories (makeCategories (3), 4);
        menu->setVisible (true);
        menu->autoExpandCurrentCategory(); // posts the opening of the presets window
        menu->showSubMenu (2);             // posts its placing, as the menu is not showing
        menu.reset();
    }
    // The queued steps of both destroyed windows run here without touching them.
    EXPECT_TRUE (runPostedSteps());
}
