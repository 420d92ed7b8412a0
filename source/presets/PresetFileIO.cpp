#include "PresetFileIO.h"

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace sorvane
{
namespace
{
bool writeWhole (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::FileOutputStream out (file, 16384);
    if (! out.openedOk())
        return false;

    // FileOutputStream appends to an existing file: never keep old bytes.
    if (! out.setPosition (0) || out.truncate().failed())
        return false;

    if (! out.write (data.getData(), data.getSize()))
        return false;

    out.flush();
    return out.getStatus().wasOk();
}

bool holdsExactly (const juce::File& file, const juce::MemoryBlock& data)
{
    if (file.getSize() != (juce::int64) data.getSize())
        return false;

    juce::MemoryBlock written;
    return file.loadFileAsData (written) && written == data;
}
} // namespace

std::filesystem::path toPath (const juce::File& file)
{
    return std::filesystem::u8path (file.getFullPathName().toStdString());
}

bool createFolder (const juce::File& folder)
{
    std::error_code error;
    std::filesystem::create_directories (toPath (folder), error);
    return folder.isDirectory();
}

bool isWritableFolder (const juce::File& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto status = fs::status (toPath (folder), error);
    if (error || ! fs::is_directory (status))
        return false;

    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & writeBits) == fs::perms::none)
        return false;

#if JUCE_WINDOWS
    return folder.hasWriteAccess();
#else
    // juce::File::hasWriteAccess says yes to root for everything; access()
    // still refuses root a read-only mount or an immutable folder.
    return access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
#endif
}

juce::File temporarySiblingFor (const juce::File& target)
{
    return target.getSiblingFile (".sorvane-save-" + juce::Uuid().toString() + ".tmp");
}

bool replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& data)
{
    if (data.isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    const auto temporary = temporarySiblingFor (target);
    bool replaced = false;

    if (writeWhole (temporary, data) && holdsExactly (temporary, data))
    {
        // rename() replaces the target in one step; File::moveFileTo would
        // delete it first and could lose it when the move then failed.
        std::error_code error;
        std::filesystem::rename (toPath (temporary), toPath (target), error);
        replaced = ! error;
    }

    if (! replaced)
        temporary.deleteFile();

    return replaced;
}

bool readFileBounded (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out)
{
    out.reset();

    // A pipe or device would block or stream without end.
    std::error_code error;
    if (! std::filesystem::is_regular_file (toPath (file), error))
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() > (juce::int64) maxBytes)
        return false;

    {
        juce::MemoryOutputStream bytes (out, false);
        bytes.writeFromInputStream (in, (juce::int64) maxBytes + 1);
    }

    return out.getSize() <= maxBytes && in.getStatus().wasOk();
}

} // namespace sorvane
