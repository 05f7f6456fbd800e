/*
 * Keeps a pointer to the profile in use, never null, so Timing can dereference it without a check.
 */
#include "platform/TimingProfile.h"

namespace mirvane {
namespace {
const TimingProfile g_defaultTiming;
const TimingProfile* g_timing = &g_defaultTiming;
}  // namespace

const TimingProfile& Timing() { return *g_timing; }
void SetTiming(const TimingProfile* profile) { g_timing = profile ? profile : &g_defaultTiming; }

}  // namespace mirvane
