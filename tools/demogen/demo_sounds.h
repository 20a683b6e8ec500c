#pragma once

// The demo's sounds and music, synthesised: mono 16-bit WAV files at 22050 Hz.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_sounds {

struct sound_file {
	std::string name;
	std::vector<std::uint8_t> wav;
};

constexpr int Rate = 22050;
// Music moves between patterns only where a measure ends, so the demo's measures are one beat
// (a quarter second) long and a switch follows the fight closely; the music table counts in these.
constexpr int Samples_per_measure = 5513;
constexpr int Measures_per_pattern = 16;

// Every effect and music file the demo's sound and music tables name.
std::vector<sound_file> all();

} // namespace demo_sounds
