#pragma once

// Free of Eigen and of code: also included by the kernel units, which are
// built for other instruction sets.

namespace sorvane
{
/** Sizes of the drive model: one LSTM layer of 40 units and one dense output unit. */
constexpr int kHiddenSize = 40;
constexpr int kGateRows = 4 * kHiddenSize;

/** The gate rows are stored in blocks of 8 units, each block holding the rows
    of its units' input, forget, cell and output gates in turn. A kernel can
    then finish a block's units as soon as that block's rows are summed,
    while the multiply-adds of the next block run. */
constexpr int kBlockUnits = 8;
constexpr int kBlockRows = 4 * kBlockUnits;
constexpr int kNumBlocks = kHiddenSize / kBlockUnits;
static_assert (kHiddenSize % kBlockUnits == 0, "blocks must tile the units");

/** Where PyTorch's gate row r (gate r / 40, unit r % 40) is stored. */
constexpr int storedGateRow (int torchRow) noexcept
{
    const int gate = torchRow / kHiddenSize;
    const int unit = torchRow % kHiddenSize;
    return (unit / kBlockUnits) * kBlockRows + gate * kBlockUnits + unit % kBlockUnits;
}
} // namespace sorvane
