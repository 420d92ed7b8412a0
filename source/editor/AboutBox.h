#pragma once

#include "ModernDialog.h"

/** The About box: a dialog that can open the maker's product page.
    `editor` is dimmed while it shows; a null editor shows nothing. */
void showAboutDialog (juce::Component* editor);

/** What the About box asks. */
DialogConfig makeAboutDialogConfig();

/** The maker's product page, fixed when the plug-in is built. */
juce::URL getProductWebsite();

/** Opens a web page; the default is juce::URL::launchInDefaultBrowser. */
using BrowserLauncher = std::function<bool (const juce::URL&)>;

/** Replaces the browser launch for its lifetime (tests never open a browser)
    and restores the previous launcher afterwards. */
class ScopedBrowserLauncher
{
public:
    explicit ScopedBrowserLauncher (BrowserLauncher launcher);
    ~ScopedBrowserLauncher();

private:
    BrowserLauncher previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedBrowserLauncher)
};
