#pragma once

// Sound files written by the tests, a game folder to find them in, and the sound layer started
// over the library's null device.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sound_test {

// What the call wrote to the debug log, as a player's run logs it.
std::string logged_text(const std::function<void()>& call);

enum class SampleFormat { U8, S16, F32 };

// A RIFF WAV of a sine, interleaved; 5.1 gets the standard channel mask.
std::vector<uint8_t> make_wav(int rate, int channels, SampleFormat format, int frames, float hz = 440.0f);
// A short mono 16-bit WAV, the usual effect sound of a test.
std::vector<uint8_t> tone(int frames = 22050, int rate = 22050);
// MPEG-1 layer I frames of silence at 32 kbit/s, one per entry: its sample rate (32000, 44100 or
// 48000) and whether it is mono. Streams may change both from frame to frame.
struct mpeg_frame {
	int rate = 32000;
	bool mono = false;
};
std::vector<uint8_t> mpeg_layer1(const std::vector<mpeg_frame>& frames);
// Encodes the same sine as Ogg Vorbis through the media library; empty when no encoder exists.
std::vector<uint8_t> make_ogg(int rate, int channels, int frames);

// A temporary game folder with the given files under data/sounds/, the file system started on it
// and snd_init called; everything undone afterwards.
class ScopedSoundFiles {
  public:
	explicit ScopedSoundFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files = {},
	                          bool start_sound = true);
	~ScopedSoundFiles();
	ScopedSoundFiles(const ScopedSoundFiles&) = delete;
	ScopedSoundFiles& operator=(const ScopedSoundFiles&) = delete;

	// Adds a file below data/sounds/, or below data/ when the name has a folder.
	std::string add(const std::string& name, const std::vector<uint8_t>& bytes) const;
	const std::filesystem::path& root() const { return m_root; }

  private:
	std::filesystem::path m_root;
	std::filesystem::path m_old_cwd;
	std::string m_old_home;
	bool m_had_home = false;
	bool m_started_sound = false;
};

} // namespace sound_test
