#include <benchmark/benchmark.h>

#include "radar/radardradis.h"
#include "ship/ship.h"

namespace {

constexpr fix Now = 600 * 65536;

// The given number of ship slots in use, a few of them coming onto or leaving radar now.
void fill_slots(int used)
{
	for (int i = 0; i < MAX_SHIPS; ++i) {
		ship& s = Ships[i];
		s.objnum = i < used ? i : -1;
		s.radar_visible_since = i % 97 == 13 ? Now : Now - 65536;
		s.radar_last_contact = Now;
		s.radar_last_status = RadarVisibility::VISIBLE;
		s.radar_current_status = i % 89 == 7 ? RadarVisibility::NOT_VISIBLE : RadarVisibility::VISIBLE;
	}
}

void clear_slots()
{
	for (int i = 0; i < MAX_SHIPS; ++i) {
		Ships[i] = ship();
	}
}

} // namespace

// The sweep radar's once-a-frame look over every ship slot for arrivals and departures.
static void BM_DradisBeepScan(benchmark::State& state)
{
	fill_slots(static_cast<int>(state.range(0)));
	int found = 0;
	for (auto _ : state) {
		const dradis_beeps b = radar_dradis_scan_beeps(Now);
		found += b.arrival + b.departure + b.stealth_arrival + b.stealth_departure;
		benchmark::DoNotOptimize(found);
	}
	state.counters["slots_used"] = static_cast<double>(state.range(0));
	clear_slots();
}
BENCHMARK(BM_DradisBeepScan)->Arg(0)->Arg(50)->Arg(500);
