#pragma once

namespace sorvane::training
{
// The material and loss the trainer uses. A checkpoint of another recipe keeps
// its weights but restarts its optimiser, material position and recipe time.
// 1: model-input levels -60..+15 dBFS, level drops of 6-45 dB, held bass and
//    bright tones; windowed dB-gain term and extra weight below threshold.
// 2: recipe 1 with trained weights fine-tuned at 3e-4 instead of 1e-3 (at 1e-3
//    a slot's shortfall swung by a factor of four between nearby rounds; from
//    the same checkpoints 1200 steps at 3e-4 ended at 19 and 79 where 1e-3
//    ended at 75 and 87).
// 3: recipe 2 fine-tuned from each slot's best round, with steady passages of
//    about 40 s carried across epochs (drift, quiet input squeezed, the
//    limiter's top), quiet tones after silence, segments at least as long as
//    the slot's release, and 4x weight where the reference is still attacking.
constexpr int currentRecipe = 3;
} // namespace sorvane::training
