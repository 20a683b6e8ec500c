#include <benchmark/benchmark.h>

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
