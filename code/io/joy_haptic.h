#pragma once

// The haptic device the force-feedback back end drives. The windowing library's haptic device is
// the one players have; tests put a recording device in its place, since no machine here has one.

#include <functional>
#include <memory>

#include <SDL.h>

namespace io {
namespace joystick {

class HapticDevice {
  public:
	virtual ~HapticDevice() = default;
	virtual unsigned int query() const = 0; // SDL_HAPTIC_* feature bits
	virtual int numAxes() const = 0;
	virtual int numEffects() const = 0;
	virtual int numEffectsPlaying() const = 0;
	virtual int newEffect(SDL_HapticEffect* effect) = 0; // the effect id, or negative on failure
	virtual int updateEffect(int id, SDL_HapticEffect* effect) = 0;
	virtual int runEffect(int id) = 0;
	virtual int stopEffect(int id) = 0;
	virtual int stopAll() = 0;
	virtual int setGain(int gain) = 0;
};

// Opens the haptic device behind a joystick; null when it has none.
using HapticOpener = std::function<std::unique_ptr<HapticDevice>(SDL_Joystick*)>;

// Replaces the windowing library's devices (and its haptic-support test) until reset with an
// empty function. For tests.
void joy_haptic_set_opener_for_tests(const HapticOpener& opener);

} // namespace joystick
} // namespace io
