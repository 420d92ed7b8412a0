/*
 * Checks the about dialog: the config it asks with, the website it opens, and that showAboutDialog
 * launches a browser only when the user confirms. The table cases swap the dialog for a
 * ScopedDialogRunner that returns a canned answer, so they run without a display. The desktop
 * cases open the real dialog and play clicks or key presses into it through a DialogDriver. In
 * both, a LaunchRecorder takes the place of the browser and keeps each URL it is handed.
 */
#include "DialogTestSupport.h"
#include "editor/AboutBox.h"

namespace
{
using namespace uitest;

/** Counts launches instead of opening a browser. */
struct LaunchRecorder
{
    // The lambda stores each URL as its full string (toString (true) keeps any parameters) and
    // reports the launch as successful.
    ScopedBrowserLauncher launcher { [this] (const juce::URL& url)
                                     {
                                         opened.add (url.toString (true));
                                         return true;
                                     } };
    juce::StringArray opened;
};

TEST (AboutBox, AsksWithTheInfoIconAndTwoButtons)
{
    const auto config = makeAboutDialogConfig();
    EXPECT_EQ (config.primaryButtonText, "Visit Website");
    EXPECT_EQ (config.secondaryButtonText, "OK");
    EXPECT_EQ (config.dialogType, 5);
    EXPECT_TRUE (config.showIcon);
    EXPECT_FALSE (config.hasTextInput);
    EXPECT_TRUE (config.message.isNotEmpty());

    ModernStyledDialog panel (config);
    EXPECT_EQ (panel.getWidth(), 380);
    EXPECT_EQ (panel.getHeight(), 260);
}

TEST (AboutBox, WebsiteIsTheBuildSettingAndPlainHttps)
{
    // The URL must match the SORVANE_WEBSITE build setting as a full string, so no parameters may
    // be added to it.
    const auto url = getProductWebsite();
    EXPECT_EQ (url.toString (true), juce::String (SORVANE_WEBSITE));
    EXPECT_TRUE (url.toString (true).startsWith ("https://"));
}

struct AboutCase
{
    const char* name;
    DialogResult answer;
    int launches;
};

void PrintTo (const AboutCase& c, std::ostream* os) { uitest::printCaseName (c, os); }

// Each answer's first field decides the case: true expects one launch, false expects none. The
// second field stays empty.
const AboutCase aboutCases[] = {
    { "ConfirmedOpensThePageOnce", { true, {} }, 1 },
    { "CancelledOpensNothing", { false, {} }, 0 },
};

class AboutBoxAnswers : public ::testing::TestWithParam<AboutCase>
{};

TEST_P (AboutBoxAnswers, LaunchesOnlyWhenConfirmed)
{
    const auto& c = GetParam();
    LaunchRecorder recorder;
    juce::Component editor;
    juce::Component* askedParent = nullptr;
    juce::String askedTitle;

    // Nothing is drawn: the runner only records the parent and title it was asked with, then hands
    // back the case's answer.
    const ScopedDialogRunner runner ([&] (juce::Component* parent, const DialogConfig& config)
                                     {
                                         askedParent = parent;
                                         askedTitle = config.title;
                                         return c.answer; });
    showAboutDialog (&editor);

    EXPECT_EQ (askedParent, &editor);
    EXPECT_EQ (askedTitle, makeAboutDialogConfig().title);
    // ASSERT rather than EXPECT, so opened[0] is never read when the count differs.
    ASSERT_EQ (recorder.opened.size(), c.launches);
    if (c.launches > 0)
    {
        EXPECT_EQ (recorder.opened[0], juce::String (SORVANE_WEBSITE));
    }
}

INSTANTIATE_TEST_SUITE_P (Table, AboutBoxAnswers, ::testing::ValuesIn (aboutCases),
                          uitest::NameOfCase());

// No dialog runner is installed here. With a null editor, the call is expected to return without
// asking anything, so no launch is recorded.
TEST (AboutBox, NoEditorShowsNothingAndOpensNothing)
{
    LaunchRecorder recorder;
    showAboutDialog (nullptr);
    EXPECT_TRUE (recorder.opened.isEmpty());
}

struct RealAboutCase
{
    const char* name;
    std::vector<DialogStep> (*input)();
    int launches;
};

void PrintTo (const RealAboutCase& c, std::ostream* os) { uitest::printCaseName (c, os); }

// Return and the Visit button confirm, giving one launch. OK, Escape and the close cross all
// cancel. Each input builds its steps afresh, so every pressKey step starts with its wait count at
// zero.
const RealAboutCase realAboutCases[] = {
    { "ReturnVisits", []
      { return std::vector<DialogStep> { pressKey (juce::KeyPress (juce::KeyPress::returnKey)) }; },
      1 },
    { "VisitClicked", []
      { return std::vector<DialogStep> { clickButton (&ModernStyledDialog::getPrimaryButton) }; },
      1 },
    { "OkClicked", []
      { return std::vector<DialogStep> { clickButton (&ModernStyledDialog::getSecondaryButton) }; },
      0 },
    { "Escape", []
      { return std::vector<DialogStep> { pressKey (juce::KeyPress (juce::KeyPress::escapeKey)) }; },
      0 },
    { "Cross", []
      { return std::vector<DialogStep> { clickButton (&ModernStyledDialog::getCloseButton) }; },
      0 },
};

class AboutBoxOnDesktop : public ::testing::TestWithParam<RealAboutCase>
{};

TEST_P (AboutBoxOnDesktop, RealDialogAnswers)
{
    SKIP_WITHOUT_DISPLAY();
    LaunchRecorder recorder;
    DesktopParent editor;
    // The driver must exist before showAboutDialog. That call runs the dialog's modal loop, and
    // the driver's timer plays the steps from inside it.
    DialogDriver driver (GetParam().input());

    showAboutDialog (&editor);

    // If the driver gave up, it closed the dialog itself after running out of ticks, and the
    // launch count would mean nothing.
    ASSERT_FALSE (driver.gaveUp());
    EXPECT_EQ (recorder.opened.size(), GetParam().launches);
}

INSTANTIATE_TEST_SUITE_P (Table, AboutBoxOnDesktop, ::testing::ValuesIn (realAboutCases),
                          uitest::NameOfCase());
} // namespace
