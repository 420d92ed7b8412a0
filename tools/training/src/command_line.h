#pragma once

#include <stdexcept>
#include <string>

namespace sorvane::training
{
// Walks the "--name value" and "--flag" arguments of the training tools.
class CommandLine
{
public:
    CommandLine (int argcIn, char** argvIn) : argc (argcIn), argv (argvIn) {}

    // Moves to the next argument; false when there is none.
    bool next() { return ++index < argc; }
    std::string option() const { return argv[index]; }

    // The value after the current option (consumed).
    std::string value()
    {
        if (index + 1 >= argc)
            throw std::invalid_argument ("missing value after " + option());
        return argv[++index];
    }

    std::invalid_argument unknown (const std::string& usage) const
    {
        return std::invalid_argument ("unknown option " + option() + "\nusage: " + usage);
    }

private:
    int argc;
    char** argv;
    int index = 0;
};
} // namespace sorvane::training
