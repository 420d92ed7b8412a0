#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace sorvane::test
{
/** Points HOME (and with it the documents and preset folders) and the editor's
    settings folder at a fresh temporary folder for a whole program run, so
    nothing it does touches the real user's files; removes it afterwards. */
class ScopedTestHome
{
public:
    explicit ScopedTestHome (const char* prefix)
    {
        std::string pattern = std::string ("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a temporary home");
        home = pattern;
        setenv ("HOME", home.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        const auto settings = home + "/settings";
        setenv ("SORVANE_SETTINGS_DIR", settings.c_str(), 1);
    }

    ~ScopedTestHome() { juce::File (home).deleteRecursively(); }

    ScopedTestHome (const ScopedTestHome&) = delete;
    ScopedTestHome& operator= (const ScopedTestHome&) = delete;

private:
    std::string home;
};
} // namespace sorvane::test
