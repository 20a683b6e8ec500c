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

// The same over a mission with a docked pair across a wing, a wing's orders and event formulas.
TEST_F(MissionFuzzTest, MutatedMissionsWithDocksOrdersAndFormulasLoadOrFailCleanly)
{
#if defined(__SANITIZE_ADDRESS__)
	const int rounds = 40;
#else
	const int rounds = 150;
#endif
	add_front_dock_bay();
	std::string objects = object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}}));
	objects += object_text(with({{"name", "Depot"}, {"location", "0, 0, 900"},
	                             {"keys", "+Docked With: Beta 2\n$Docker Point: front\n$Dockee Point: front\n"}}));
	for (const char* n : {"Beta 1", "Beta 2"}) {
		objects += object_text(with({{"name", n}, {"team", "Hostile"}, {"location", "0, 0, 800"},
		                             {"arrival_cue", "( false )"}}));
	}
	const std::string wing = "$Name: Beta\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
	                         "$Arrival Location: Hyperspace\n$Arrival Cue: ( has-time-elapsed 5 )\n"
	                         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
	                         "$Ships: ( \"Beta 1\" \"Beta 2\" )\n$AI Goals: ( goals ( ai-chase-any 89 ) )\n";
	std::string valid = mission_text(objects, wing);
	valid.replace(valid.find("#Events\n\n"), 9,
	              "#Events\n\n$Formula: ( when-argument ( any-of \"Beta 1\" \"Beta 2\" ) ( is-destroyed-delay 0 "
	              "\"<argument>\" ) ( do-nothing ) )\n+Name: Either\n"
	              "$Formula: ( when ( and ( has-arrived-delay 0 \"Beta\" ) ( not ( is-destroyed-delay 0 \"Depot\" ) ) ) "
	              "( do-nothing ) )\n+Name: Arrived\n");
	std::mt19937 rng(61);
	int loaded = 0;
	for (int i = 0; i < rounds; ++i) {
		const std::string text = i == 0 ? valid : mutate(valid, rng);
		try {
			loaded += load("fuzz.vt2", text) ? 1 : 0;
		} catch (const os::dialogs::DialogException&) {
		}
		warnings.clear();
		Player_obj = nullptr;
		obj_delete_all();
		ship_level_init();
		mission_parse_close();
	}
	pm->n_docks = 0;
	pm->docking_bays.reset();
	EXPECT_GT(loaded, 0) << "the valid mission and some mutations load";
}

} // namespace
} // namespace missiontest
