#pragma once
// The network step of a scan as it read the compiled network's tables before
// the scan walked the flat form: a copy kept as the oracle of the flat form's
// tests. Do not speed it up: its worth is that it checks everything on every
// element and keeps every level's states in the run state.

#include "model/CompiledNetwork.h"
#include "runmode/RunState.h"

namespace mirvane::testing {

// What a scan does to the network states, in order: the history step (the
// rungs kept as the previous rungs, every level cleared, the always-on entry
// set), then the five levels over the image as it stands.
inline void ReferenceNetworkStep(const CompiledNetwork& net, RunState& run) {
  SignalImage& image = run.Image;
  run.PrevOr3State = run.Or3State;
  run.Or1State.fill(0);
  run.Or2State.fill(0);
  run.Or3State.fill(0);
  image[kSigAlwaysOn] = 1;

  int k = 0;
  for (int g = 0; g < net.Or1Count && g < kNetworkStates; ++g) {
    int16_t v = 0;
    for (int i = 0; i < net.Or1InputCount[g] && k < kNetworkTableSize; ++i, ++k) {
      const int dev = net.Or1Inputs[k];
      if (dev >= 0 && dev < kSignalImageSize) v |= image[dev];
    }
    run.Or1State[g] = v;
  }
  for (int t = 0; t < net.And1Count && t < kNetworkStates; ++t) {
    const int g = net.And1Terms[2 * t];
    const int dev = net.And1Terms[2 * t + 1];
    const int16_t a = (g >= 0 && g < kNetworkStates) ? run.Or1State[g] : 0;
    const int16_t b = (dev >= 0 && dev < kSignalImageSize) ? image[dev] : 0;
    run.And1State[t] = a & b;
  }
  k = 0;
  for (int g = 0; g < net.Or2Count && g < kNetworkStates; ++g) {
    int16_t v = 0;
    for (int i = 0; i < net.Or2InputCount[g] && k < kNetworkTableSize; ++i, ++k) {
      const int t = net.Or2Inputs[k];
      if (t >= 0 && t < kNetworkStates) v |= run.And1State[t];
    }
    run.Or2State[g] = v;
  }
  for (int t = 0; t < net.And2Count && t < kNetworkStates; ++t) {
    const int g = net.And2Terms[2 * t];
    const int dev = net.And2Terms[2 * t + 1];
    const int16_t a = (g >= 0 && g < kNetworkStates) ? run.Or2State[g] : 0;
    const int16_t b = (dev >= 0 && dev < kSignalImageSize) ? image[dev] : 0;
    run.And2State[t] = a & b;
  }
  k = 0;
  for (int g = 0; g < net.Or3Count && g < kNetworkStates; ++g) {
    int16_t v = 0;
    for (int i = 0; i < net.Or3InputCount[g] && k < kNetworkTableSize; ++i, ++k) {
      const int t = net.Or3Inputs[k];
      if (t >= 0 && t < kNetworkStates) v |= run.And2State[t];
    }
    run.Or3State[g] = v;
  }
}

}  // namespace mirvane::testing
