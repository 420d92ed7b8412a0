#pragma once

namespace sorvane
{
/**
    The chain's clock. Whatever the chain counts in time (the make-up
    measurement, the model-switch steps, the meters' RMS, the needle) advances
    once per tick of a fixed number of samples, and parameters are read at tick
    starts, so the output does not depend on how the host cuts the stream into
    blocks.

    512 samples at 44.1 and 48 kHz; at any rate, the power of two nearest (on a
    log scale) to rate x 512 / 46 kHz, so that a tick lasts 8-12 ms everywhere:
    1024 at 88.2 and 96 kHz, 2048 at 176.4 and 192 kHz, 4096 at 352.8 and
    384 kHz, 256 at 22.05 and 32 kHz, 128 at 11.025 kHz, 64 at 8 kHz.
*/
int controlTickLength (double sampleRate) noexcept;

/** Where the chain stands in the current tick. */
struct ControlTick
{
    int length = 512; // samples per tick
    int position = 0; // samples of the current tick already processed

    bool atStart() const noexcept { return position == 0; }
    int remaining() const noexcept { return length - position; }
};
} // namespace sorvane
