#pragma once

// What the sound library's file backend mixed: the backend is pointed at a WAV file through a
// configuration file of its own, and the file is read back as loudness per stretch of time.

#include <filesystem>
#include <string>
#include <vector>

namespace sound_test {

// Routes the library's output of this process into `wav`; call before the sound layer starts
// (the library reads its configuration once, when the first device opens).
void send_output_to_wave_file(const std::filesystem::path& config, const std::filesystem::path& wav);

// Root-mean-square level of each channel (0..32767) per window of the given length. Empty when
// the file is missing or not 16-bit stereo.
struct wave_levels {
	std::vector<double> left;
	std::vector<double> right;
	int rate = 0;
};
wave_levels read_wave_levels(const std::filesystem::path& wav, double window_seconds);

} // namespace sound_test
