// Seeded mutations of a valid mission never crash or hang the reader: each load either succeeds
// or fails through the engine's own reports.

#include "mission_fixture.h"

#include <random>

namespace missiontest {
namespace {

using MissionFuzzTest = MissionTest;

std::string mutate(const std::string& text, std::mt19937& rng)
{
	std::string out = text;
	const int edits = 1 + static_cast<int>(rng() % 4);
	for (int e = 0; e < edits && !out.empty(); ++e) {
		const size_t at = rng() % out.size();
		switch (rng() % 4) {
		case 0: // drop a run
			out.erase(at, 1 + rng() % 40);
			break;
		case 1: // duplicate a run
			out.insert(at, out.substr(at, 1 + rng() % 60));
			break;
		case 2: // a stray byte
			out[at] = static_cast<char>(rng() % 256);
			break;
		default: // a stray token
			out.insert(at, std::vector<const char*>{"(", ")", "#", "$Name:", "-99999999999", "\"", "%s%n"}[rng() % 7]);
			break;
		}
	}
	return out;
}

TEST_F(MissionFuzzTest, MutatedMissionsLoadOrFailCleanly)
{
	std::string objects = object_text(with({{"keys", "+Flags: ( \"player-start\" )\n+Subsystem: Pilot\n"}}));
	objects += object_text(with({{"name", "Beta 1"}, {"team", "Hostile"}, {"location", "0, 0, 500"},
	                             {"arrival", "Near Ship\n+Arrival Distance: 100\n$Arrival Anchor: Alpha 1"},
	                             {"arrival_cue", "( false )"}}));
	const std::string wing = "$Name: Beta\n$Waves: 2\n$Wave Threshold: 0\n$Special Ship: 0\n"
	                         "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
	                         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
	                         "$Ships: ( \"Beta 1\" )\n+Flags: ( \"no-arrival-music\" )\n";
	const std::string valid = mission_text(objects, wing);
	std::mt19937 rng(34);
	int loaded = 0;
	for (int i = 0; i < 150; ++i) {
		const std::string text = mutate(valid, rng);
		try {
			loaded += load("fuzz.vt2", text) ? 1 : 0;
		} catch (const os::dialogs::DialogException&) {
			// An invariant report or an error stops this load; the next one starts afresh.
		}
		warnings.clear();
		// The player's ship would stay behind as a ghost and keep its model instance.
		Player_obj = nullptr;
		obj_delete_all();
		ship_level_init();
		mission_parse_close();
	}
	EXPECT_GT(loaded, 0) << "some mutations leave the mission loadable";
}

} // namespace
} // namespace missiontest
