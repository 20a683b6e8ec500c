/*
 * Makes OpenAL Soft write its mix to a WAV file, then turns that file into loudness figures. The
 * first function writes a configuration file and sets environment variables; the second walks the
 * RIFF chunks and averages the samples. Only the WAV path connects the two.
 */
#include "sound/wave_levels.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sound_test {

void send_output_to_wave_file(const std::filesystem::path& config, const std::filesystem::path& wav)
{
	std::ofstream out(config);
	out << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << wav.string()
	    << "\n";
	// Closing flushes the text, so the library finds a complete file when it reads it.
	out.close();
	setenv("ALSOFT_CONF", config.c_str(), 1);
	setenv("ALSOFT_DRIVERS", "wave", 1);
}

namespace {

// Copying with memcpy avoids an unaligned read. The bytes are taken in host order, which matches
// WAV on a little-endian machine. The caller checks that the bytes exist.
std::uint32_t u32_at(const std::vector<char>& d, size_t at)
{
	std::uint32_t v = 0;
	std::memcpy(&v, d.data() + at, 4);
	return v;
}

std::uint16_t u16_at(const std::vector<char>& d, size_t at)
{
	std::uint16_t v = 0;
	std::memcpy(&v, d.data() + at, 2);
	return v;
}

} // namespace

wave_levels read_wave_levels(const std::filesystem::path& wav, double window_seconds)
{
	wave_levels levels;
	std::ifstream in(wav, std::ios::binary);
	const std::vector<char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
		return levels;
	}
	int channels = 0;
	int bits = 0;
	size_t data_at = 0;
	size_t data_size = 0;
	for (size_t at = 12; at + 8 <= d.size();) {
		const std::uint32_t size = u32_at(d, at + 4);
		// The format fields follow the 8-byte chunk header: channels at +10, rate at +12, bits at
		// +22, so 24 bytes must be present.
		if (std::memcmp(d.data() + at, "fmt ", 4) == 0 && at + 24 <= d.size()) {
			channels = u16_at(d, at + 10);
			levels.rate = static_cast<int>(u32_at(d, at + 12));
			bits = u16_at(d, at + 22);
		} else if (std::memcmp(d.data() + at, "data", 4) == 0) {
			data_at = at + 8;
			// A backend stopped without closing its file leaves the size unwritten.
			data_size = size == 0 || data_at + size > d.size() ? d.size() - data_at : size;
			break;
		}
		// Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
		at += 8 + size + (size & 1);
	}
	// The first chunk starts at 12, so data_at is 0 only when no data chunk was found. The fresh
	// result also drops a rate already stored.
	if (channels != 2 || bits != 16 || levels.rate <= 0 || data_at == 0) {
		return {};
	}
	const size_t frames = data_size / 4;
	const auto window = static_cast<size_t>(window_seconds * levels.rate);
	// A trailing partial window is left out. At 48000 Hz, 0.1 seconds makes windows of 4800
	// frames.
	for (size_t start = 0; window > 0 && start + window <= frames; start += window) {
		double l = 0.0;
		double r = 0.0;
		for (size_t f = start; f < start + window; ++f) {
			std::int16_t s[2];
			std::memcpy(s, d.data() + data_at + f * 4, 4);
			l += static_cast<double>(s[0]) * s[0];
			r += static_cast<double>(s[1]) * s[1];
		}
		levels.left.push_back(std::sqrt(l / static_cast<double>(window)));
		levels.right.push_back(std::sqrt(r / static_cast<double>(window)));
	}
	return levels;
}

} // namespace sound_test
