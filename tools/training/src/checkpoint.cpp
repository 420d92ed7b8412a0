#include "checkpoint.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sorvane::training
{
namespace
{
// Older versions hold metrics of an earlier timing measurement: they load as not evaluated.
constexpr char magicV1[8] = { 'S', 'O', 'R', 'V', 'C', 'K', 'P', '1' };
constexpr char magicV2[8] = { 'S', 'O', 'R', 'V', 'C', 'K', 'P', '2' };
constexpr char magic[8] = { 'S', 'O', 'R', 'V', 'C', 'K', 'P', '3' };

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
    put (os, n);
    os.write (reinterpret_cast<const char*> (data), static_cast<std::streamsize> (n * sizeof (float)));
}

void getFloats (std::istream& is, float* data, std::int64_t expected)
{
    std::int64_t n = 0;
    get (is, n);
    if (n != expected)
        throw std::runtime_error ("checkpoint: unexpected array size");
    is.read (reinterpret_cast<char*> (data), static_cast<std::streamsize> (n * sizeof (float)));
}

void putMetrics (std::ostream& os, const Metrics& m)
{
    for (double v : { m.esr, m.lbEsr, m.staticMeanDb, m.staticWorstDb, m.attackMs, m.refAttackMs, m.releaseMs, m.refReleaseMs })
        put (os, v);
}

void getMetrics (std::istream& is, Metrics& m)
{
    for (double* v : { &m.esr, &m.lbEsr, &m.staticMeanDb, &m.staticWorstDb, &m.attackMs, &m.refAttackMs, &m.releaseMs, &m.refReleaseMs })
        get (is, *v);
}
} // namespace

std::string checkpointPath (const std::string& folder, int slot, CheckpointKind kind)
{
    char name[32];
    std::snprintf (name, sizeof (name), kind == CheckpointKind::best ? "slot%02d.best.ckpt" : "slot%02d.ckpt", slot);
    return folder + "/" + name;
}

std::optional<Checkpoint> loadCheckpoint (const std::string& folder, int slot, CheckpointKind kind)
{
    const std::string path = checkpointPath (folder, slot, kind);
    std::ifstream is (path, std::ios::binary);
    if (! is)
        return std::nullopt;
    char m[8] = {};
    is.read (m, 8);
    const bool older = std::string (m, 8) == std::string (magicV1, 8) || std::string (m, 8) == std::string (magicV2, 8);
    if (! older && std::string (m, 8) != std::string (magic, 8))
        throw std::runtime_error ("checkpoint: bad magic in " + path);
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
    c.state = LstmState (batch);
    getFloats (is, c.state.h.data(), static_cast<std::int64_t> (hiddenSize) * batch);
    getFloats (is, c.state.c.data(), static_cast<std::int64_t> (hiddenSize) * batch);
    get (is, c.trainSeconds);
    get (is, c.rounds);
    std::uint8_t evaluated = 0;
    get (is, evaluated);
    c.evaluated = evaluated != 0 && ! older;
    getMetrics (is, c.lastMetrics);
    if (! is || c.slot != slot)
        throw std::runtime_error ("checkpoint: truncated or mismatched " + path);
    return c;
}

void saveCheckpoint (const std::string& folder, const Checkpoint& c, CheckpointKind kind)
{
    const std::string path = checkpointPath (folder, c.slot, kind);
    const std::string temp = path + ".tmp";
    {
        std::ofstream os (temp, std::ios::binary | std::ios::trunc);
        os.write (magic, 8);
        put (os, c.slot);
        put (os, c.initialisedFrom);
        putFloats (os, c.params.values.data(), LstmParameters::count);
        putFloats (os, c.adamM.data(), LstmParameters::count);
        putFloats (os, c.adamV.data(), LstmParameters::count);
        put (os, c.adamStep);
        put (os, c.epoch);
        put (os, c.segment);
        const std::int32_t batch = static_cast<std::int32_t> (c.state.h.cols());
        put (os, batch);
        putFloats (os, c.state.h.data(), static_cast<std::int64_t> (hiddenSize) * batch);
        putFloats (os, c.state.c.data(), static_cast<std::int64_t> (hiddenSize) * batch);
        put (os, c.trainSeconds);
        put (os, c.rounds);
        put (os, static_cast<std::uint8_t> (c.evaluated ? 1 : 0));
        putMetrics (os, c.lastMetrics);
        os.flush();
        if (! os)
            throw std::runtime_error ("checkpoint: cannot write " + temp);
    }
    if (std::rename (temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("checkpoint: cannot rename " + temp);
}
} // namespace sorvane::training
