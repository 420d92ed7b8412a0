#pragma once

namespace sorvane::training
{
// The material and loss the trainer uses. A checkpoint of another recipe keeps
// its weights but restarts its optimiser, material position and recipe time.
// 1: model-input levels -60..+15 dBFS, level drops of 6-45 dB, held bass and
//    bright tones; windowed dB-gain term and extra weight below threshold.
constexpr int currentRecipe = 1;
} // namespace sorvane::training
