/*
 * Reads and writes one slot's training checkpoint as a binary file: a seven-character magic and a
 * version character, then slot, parameters, Adam moments, progress counters, the batch's hidden
 * and cell state, timings, recipe and last metrics. readCheckpoint and saveCheckpoint must keep
 * these fields in the same order. Values are stored as their raw in-memory bytes, so a file reads
 * back correctly only where type sizes and byte order match. Each array carries its length and is
 * refused on a mismatch. A save goes to a ".tmp" file that is renamed onto the target only after
 * the stream reports success.
 */
#include "checkpoint.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace sorvane::training
{
namespace
{
// Versions 1-3 hold the metrics of earlier measurements (8 values) and no
// recipe: they load as recipe 0, not evaluated.
constexpr char magicPrefix[7] = { 'S', 'O', 'R', 'V', 'C', 'K', 'P' };
// Compared as a character: readers accept '1' up to this value, and anything lower counts as an
// older layout.
constexpr char currentVersion = '4';
constexpr int oldMetricValues = 8;

template <typename T>
void put (std::ostream& os, const T& v)
{
    os.write (reinterpret_cast<const char*> (&v), sizeof (T));
}

template <typename T>
void get (std::istream& is, T& v)
{
    is.read (reinterpret_cast<char*> (&v), sizeof (T));
}

void putFloats (std::ostream& os, const float* data, std::int64_t n)
{
    // A 64-bit length precedes the floats so a reader can check it before it fills its buffer.
    put (os, n);
    os.write (reinterpret_cast<const char*> (data), static_cast<std::streamsize> (n * sizeof (float)));
}

void getFloats (std::istream& is, float* data, std::int64_t expected)
{
    std::int64_t n = 0;
    get (is, n);
    // Checked before reading, so a file holding a differently sized array throws instead of
    // writing past data.
    if (n != expected)
        throw std::runtime_error ("checkpoint: unexpected array size");
    is.read (reinterpret_cast<char*> (data), static_cast<std::streamsize> (n * sizeof (float)));
}

void putMetrics (std::ostream& os, const Metrics& m)
{
    const std::vector<double> v = toValues (m);
    put (os, static_cast<std::int32_t> (v.size()));
    for (double x : v)
        put (os, x);
}

// False when the stored metrics are of another layout (they are then not used).
bool getMetrics (std::istream& is, Metrics& m)
{
    std::int32_t n = 0;
    get (is, n);
    // The bound keeps a corrupt count from asking for a huge allocation.
    if (n < 0 || n > 4096)
        throw std::runtime_error ("checkpoint: bad metrics count");
    std::vector<double> v (static_cast<size_t> (n));
    for (double& x : v)
        get (is, x);
    // All stored values have already been read, so a layout mismatch only drops the metrics and
    // leaves the stream positioned after them.
    if (v.size() != toValues (Metrics {}).size())
        return false;
    m = fromValues (v);
    return true;
}
} // namespace

std::string checkpointPath (const std::string& folder, int slot, CheckpointKind kind)
{
    // For slot 3 this gives "slot03.best.ckpt", "slot03.exported.ckpt" or "slot03.ckpt".
    const char* const suffix = kind == CheckpointKind::best ? ".best" : kind == CheckpointKind::exported ? ".exported"
                                                                                                         : "";
    char name[40];
    std::snprintf (name, sizeof (name), "slot%02d%s.ckpt", slot, suffix);
    return folder + "/" + name;
}

namespace
{
std::optional<Checkpoint> readCheckpoint (const std::string& path, int slot)
{
    std::ifstream is (path, std::ios::binary);
    // A missing file gives an empty result; a file that exists but is malformed throws.
    if (! is)
        return std::nullopt;
    char m[8] = {};
    is.read (m, 8);
    if (std::string (m, 7) != std::string (magicPrefix, 7) || m[7] < '1' || m[7] > currentVersion)
        throw std::runtime_error ("checkpoint: bad magic in " + path);
    const bool older = m[7] != currentVersion;
    Checkpoint c;
    get (is, c.slot);
    get (is, c.initialisedFrom);
    getFloats (is, c.params.values.data(), LstmParameters::count);
    getFloats (is, c.adamM.data(), LstmParameters::count);
    getFloats (is, c.adamV.data(), LstmParameters::count);
    get (is, c.adamStep);
    get (is, c.epoch);
    get (is, c.segment);
    std::int32_t batch = 0;
    get (is, batch);
    // The batch size stored in the file sizes the state, so h and c each expect hiddenSize times
    // batch floats.
    c.state = LstmState (batch);
    getFloats (is, c.state.h.data(), static_cast<std::int64_t> (hiddenSize) * batch);
    getFloats (is, c.state.c.data(), static_cast<std::int64_t> (hiddenSize) * batch);
    get (is, c.trainSeconds);
    if (! older)
    {
        get (is, c.recipe);
        get (is, c.recipeSeconds);
    }
    get (is, c.rounds);
    std::uint8_t evaluated = 0;
    get (is, evaluated);
    bool metricsUsable = false;
    if (older)
        is.ignore (oldMetricValues * static_cast<std::streamsize> (sizeof (double)));
    else
        metricsUsable = getMetrics (is, c.lastMetrics);
    // Counts as evaluated only when the flag was set and the metrics had the current layout.
    c.evaluated = evaluated != 0 && metricsUsable;
    // A single check after all reads: any short read earlier leaves the stream failed, and a file
    // holding another slot is refused too.
    if (! is || c.slot != slot)
        throw std::runtime_error ("checkpoint: truncated or mismatched " + path);
    return c;
}
} // namespace

std::optional<Checkpoint> loadCheckpoint (const std::string& folder, int slot, CheckpointKind kind)
{
    return readCheckpoint (checkpointPath (folder, slot, kind), slot);
}

Checkpoint loadCheckpointFile (const std::string& path, int slot)
{
    // Turns the missing-file case, an empty result from readCheckpoint, into an error.
    if (auto c = readCheckpoint (path, slot))
        return std::move (*c);
    throw std::runtime_error ("checkpoint: cannot read " + path);
}

void saveCheckpoint (const std::string& folder, const Checkpoint& c, CheckpointKind kind)
{
    const std::string path = checkpointPath (folder, c.slot, kind);
    // Writing to a temporary name first leaves any earlier checkpoint at path untouched until the
    // rename.
    const std::string temp = path + ".tmp";
    {
        std::ofstream os (temp, std::ios::binary | std::ios::trunc);
        os.write (magicPrefix, 7);
        os.put (currentVersion);
        put (os, c.slot);
        put (os, c.initialisedFrom);
        putFloats (os, c.params.values.data(), LstmParameters::count);
        putFloats (os, c.adamM.data(), LstmParameters::count);
        putFloats (os, c.adamV.data(), LstmParameters::count);
        put (os, c.adamStep);
        put (os, c.epoch);
        put (os, c.segment);
        // The batch size is taken from h's column count; the reader rebuilds the state from it.
        const std::int32_t batch = static_cast<std::int32_t> (c.state.h.cols());
        put (os, batch);
        putFloats (os, c.state.h.data(), static_cast<std::int64_t> (hiddenSize) * batch);
        putFloats (os, c.state.c.data(), static_cast<std::int64_t> (hiddenSize) * batch);
        put (os, c.trainSeconds);
        put (os, c.recipe);
        put (os, c.recipeSeconds);
        put (os, c.rounds);
        put (os, static_cast<std::uint8_t> (c.evaluated ? 1 : 0));
        putMetrics (os, c.lastMetrics);
        // Flushing before the check makes write errors still held in the buffer show up before the
        // rename.
        os.flush();
        if (! os)
            throw std::runtime_error ("checkpoint: cannot write " + temp);
    }
    if (std::rename (temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("checkpoint: cannot rename " + temp);
}
} // namespace sorvane::training
