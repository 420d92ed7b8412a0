/*
 * Shows the About dialog and, when its primary button is confirmed, opens the product page. The
 * page address comes from the build and is checked at compile time to be a plain https address.
 * Opening goes through one function-local launcher that defaults to the default browser.
 * ScopedBrowserLauncher swaps that launcher for its lifetime and puts the previous one back, so
 * nested scopes restore in reverse order.
 */
#include "AboutBox.h"

#include <string_view>
#include <utility>

#ifndef SORVANE_WEBSITE
 #error "SORVANE_WEBSITE (the maker's product page) must be set by the build"
#endif

namespace
{
/** The address reaches a shell through xdg-open on Linux: allow only a plain https address. */
constexpr bool isPlainHttpsAddress (std::string_view address)
{
    constexpr std::string_view scheme = "https://";

    if (address.size() <= scheme.size() || address.substr (0, scheme.size()) != scheme)
        return false;

    // Every character is checked, the scheme included. Spaces, quotes, ampersands and semicolons
    // fail.
    for (const auto c : address)
    {
        const auto plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || std::string_view ("-._~:/?#[]@%=+,").find (c) != std::string_view::npos;
        if (! plain)
            return false;
    }

    return true;
}

static_assert (isPlainHttpsAddress (SORVANE_WEBSITE), "SORVANE_WEBSITE must be a plain https address");

BrowserLauncher& installedLauncher()
{
    // Created on first use; the default opens the address in the default browser.
    static BrowserLauncher launcher = [] (const juce::URL& url)
    { return url.launchInDefaultBrowser(); };
    return launcher;
}
} // namespace

juce::URL getProductWebsite()
{
    return juce::URL (SORVANE_WEBSITE);
}

DialogConfig makeAboutDialogConfig()
{
    DialogConfig config;
    config.title = "About " JucePlugin_Name;
    config.message = JucePlugin_Name " " JucePlugin_VersionString "\n" JucePlugin_Desc " by " JucePlugin_Manufacturer;
    config.primaryButtonText = "Visit Website";
    config.secondaryButtonText = "OK";
    config.dialogType = 5;
    config.showIcon = true;
    return config;
}

void showAboutDialog (juce::Component* editor)
{
    const auto result = showModernStyledDialog (editor, makeAboutDialogConfig());

    // Nothing of the editor is touched after the dialog: a host may have closed it meanwhile.
    if (result.confirmed)
        if (const auto& launch = installedLauncher())
            launch (getProductWebsite());
}

// std::exchange installs the new launcher and hands back the old one for the destructor.
ScopedBrowserLauncher::ScopedBrowserLauncher (BrowserLauncher launcher)
    : previous (std::exchange (installedLauncher(), std::move (launcher)))
{
}

ScopedBrowserLauncher::~ScopedBrowserLauncher()
{
    installedLauncher() = std::move (previous);
}
