#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "cmdline/cmdline.h"
#include "sound/ds.h"
#include "sound/sound.h"

// Play requests when every channel is busy: each one scans the whole table (223 slots on the null
// device) and either takes the quietest replaceable slot or is refused.
static void BM_SoundPlayWithEveryChannelBusy(benchmark::State& state)
{
	setenv("ALSOFT_DRIVERS", "null", 0);
	if (snd_init() == 0) {
		state.SkipWithError("no sound device");
		return;
	}
	const int sid = ds_create_buffer(22050, 16, 1, 30);
	TQX_vector<ubyte> silence(22050 * 2 * 30, 0);
	ds_lock_data(sid, silence.data(), static_cast<int>(silence.size()));
	const EnhancedSoundData busy(SND_ENHANCED_PRIORITY_MEDIUM, 1);
	for (int i = 0; i < ds_get_max_channels(); ++i) {
		ds_play(sid, 1000 + i, 1, &busy, 0.5f, 0.0f, 0);
	}
	const EnhancedSoundData request(state.range(0) ? SND_ENHANCED_PRIORITY_HIGH : SND_ENHANCED_PRIORITY_LOW, 1);
	int next_id = 5000;
	for (auto _ : state) {
		// A high request replaces a busy slot (which keeps the table full); a low one is refused.
		benchmark::DoNotOptimize(ds_play(sid, next_id++, 1, &request, 0.5f, 0.0f, 0));
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["channels"] = ds_get_max_channels();
	snd_close();
}
BENCHMARK(BM_SoundPlayWithEveryChannelBusy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#include <filesystem>
#include <fstream>
#include <random>

#include "cfile/cfile.h"
#include "sound/audiostr.h"

namespace {

// A 44100 Hz 16-bit stereo WAV of the given seconds in a temporary game folder made current.
class StreamFolder {
  public:
	explicit StreamFolder(int seconds)
	{
		namespace fs = std::filesystem;
		std::random_device rd;
		m_base = fs::temp_directory_path() / ("vt2-bench-stream-" + std::to_string(rd()));
		fs::create_directories(m_base / "game" / "data" / "music");
		fs::create_directories(m_base / "home");
		const uint32_t frames = 44100u * static_cast<uint32_t>(seconds);
		const uint32_t data_bytes = frames * 4;
		std::ofstream out(m_base / "game" / "data" / "music" / "stream.wav", std::ios::binary);
		auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
		auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
		out.write("RIFF", 4);
		u32(36 + data_bytes);
		out.write("WAVEfmt ", 8);
		u32(16);
		u16(1);
		u16(2);
		u32(44100);
		u32(44100 * 4);
		u16(4);
		u16(16);
		out.write("data", 4);
		u32(data_bytes);
		for (uint32_t i = 0; i < frames; ++i) {
			const auto s = static_cast<int16_t>(8000.0 * std::sin(i * 0.0627));
			u16(static_cast<uint16_t>(s));
			u16(static_cast<uint16_t>(s));
		}
		out.close();
		m_old_cwd = fs::current_path();
		m_old_home = getenv("HOME") ? getenv("HOME") : "";
		setenv("HOME", (m_base / "home").c_str(), 1);
		fs::current_path(m_base / "game");
		cfile_init(nullptr);
	}
	~StreamFolder()
	{
		cfile_close();
		std::filesystem::current_path(m_old_cwd);
		setenv("HOME", m_old_home.c_str(), 1);
		std::error_code ec;
		std::filesystem::remove_all(m_base, ec);
	}

  private:
	std::filesystem::path m_base;
	std::filesystem::path m_old_cwd;
	std::string m_old_home;
};

} // namespace

// One refill of a music stream: a start from the top reads, converts and queues all of the
// stream's buffers (44100 bytes each for this format), as the refill timer does a buffer at a time.
static void BM_AudioStreamRefill(benchmark::State& state)
{
	setenv("ALSOFT_DRIVERS", "null", 0);
	const StreamFolder folder(10);
	if (snd_init() == 0) {
		state.SkipWithError("no sound device");
		return;
	}
	const int stream = audiostream_open("stream.wav", STREAM_TYPE_EVENT_MUSIC);
	if (stream < 0) {
		snd_close();
		state.SkipWithError("the stream did not open");
		return;
	}
	for (auto _ : state) {
		audiostream_play(stream, 0.0f, 0);
		audiostream_stop(stream, true);
	}
	// A start fills all eight of the stream's buffers.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 8 * audiostream_buffer_size(stream));
	state.counters["buffer_bytes"] = audiostream_buffer_size(stream);
	audiostream_close_file(stream, false);
	snd_close();
}
BENCHMARK(BM_AudioStreamRefill)->Unit(benchmark::kMicrosecond);
