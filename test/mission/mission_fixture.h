#pragma once

// Missions written as text into a temporary game folder and loaded through the engine, over the
// hand-made fighter class of the ship tests and the built-in team table.

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionload.h"
#include "mod_table/mod_table.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/ship_instance_fixture.h"
#include "test_util.h"

namespace missiontest {

// One #Objects entry; keys is extra text placed after "$Departure Cue:" and its determination.
struct object_entry {
	std::string name = "Alpha 1";
	std::string cls = "Fighter";
	std::string team = "Friendly";
	std::string location = "0, 0, 0";
	std::string before_arrival; // subsystem keys and the like, after "$Cargo 1:"
	std::string arrival = "Hyperspace";
	std::string arrival_cue = "( true )";
	std::string departure_cue = "( false )";
	std::string keys;
};

// An entry with the named fields changed.
inline object_entry with(std::initializer_list<std::pair<std::string, std::string>> fields)
{
	object_entry o;
	const std::map<std::string, std::string object_entry::*> members = {
		{"name", &object_entry::name}, {"cls", &object_entry::cls}, {"team", &object_entry::team},
		{"location", &object_entry::location}, {"before_arrival", &object_entry::before_arrival},
		{"arrival", &object_entry::arrival}, {"arrival_cue", &object_entry::arrival_cue},
		{"departure_cue", &object_entry::departure_cue}, {"keys", &object_entry::keys},
	};
	for (const auto& f : fields) {
		o.*(members.at(f.first)) = f.second;
	}
	return o;
}

inline std::string object_text(const object_entry& o)
{
	std::ostringstream s;
	s << "$Name: " << o.name << "\n$Class: " << o.cls << "\n$Team: " << o.team << "\n$Location: " << o.location
	  << "\n$Orientation:\n\t1, 0, 0,\n\t0, 1, 0,\n\t0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
	  << o.before_arrival << "$Arrival Location: " << o.arrival << "\n$Arrival Cue: " << o.arrival_cue
	  << "\n$Departure Location: Hyperspace\n$Departure Cue: " << o.departure_cue << "\n$Determination: 10\n"
	  << o.keys << "\n";
	return s.str();
}

inline std::string mission_text(const std::string& objects, const std::string& wings = "",
                                const std::string& version = "23.1")
{
	return "#Mission Info\n\n$Version: " + version +
	       "\n$Name: Test Mission\n$Author: Tester\n$Created: 01/01/26 at 00:00:00\n$Modified: 01/01/26 at 00:00:00\n"
	       "$Notes:\nA test.\n$End Notes:\n\n$Mission Desc:\nNothing much.\n$end_multi_text\n\n+Game Type Flags: 1\n\n"
	       "#Briefing\n\n$start_briefing\n$num_stages: 0\n$end_briefing\n\n"
	       "#Debriefing_info\n\n$Num stages: 0\n\n"
	       "#Players\n\n$Ship Choices: ( )\n+Weaponry Pool: ( )\n\n"
	       "#Objects\n\n" +
	       objects + "\n#Wings\n\n" + wings +
	       "\n#Events\n\n#Goals\n\n#Waypoints\n\n#Messages\n\n#Reinforcements\n\n"
	       "#Background bitmaps\n\n$Num stars: 0\n\n#End\n";
}

class MissionTest : public ShipInstanceTest {
  protected:
	// One two-slot dock point on the front of the test model, so that ships can dock by name.
	void add_front_dock_bay()
	{
		pm->n_docks = 1;
		pm->docking_bays.reset(1);
		dock_bay& bay = pm->docking_bays[0];
		strcpy_s(bay.name, "front");
		bay.num_slots = 2;
		bay.type_flags = 0x7;
		bay.pnt[0] = vm_vec_new(0.0f, -1.0f, 5.0f);
		bay.pnt[1] = vm_vec_new(0.0f, 1.0f, 5.0f);
		bay.norm[0] = bay.norm[1] = vm_vec_new(0.0f, 0.0f, 1.0f);
	}

	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		std::filesystem::create_directories(folder.file("data/missions"));
		ASSERT_EQ(cfile_init(nullptr), 0);
		iff_close();
		iff_init();
		init_sexp();
		mission_log_init();
		if (!outwnd_is_open()) {
			test::ScopedPlayerMode player;
			load_filter_info();
			outwnd_init();
		}
		outwnd_clear_log_history();
		Game_mode = GM_NORMAL;
		Missiontime = 0;
		Num_recent_missions = 0;
	}
	void TearDown() override
	{
		Game_mode = 0;
		mission_parse_close();
		Num_wings = 0;
		for (auto& w : Wings) {
			w.clear();
		}
		Log_entries.clear();
		init_sexp();
		stop_parse();
		cfile_close();
		iff_close();
		ShipInstanceTest::TearDown();
	}

	void put(const std::string& name, const std::string& text)
	{
		test::TempConfigFolder::write(folder.file("data/missions/" + name), text);
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
	}

	// Loads the mission as a player's run does: warnings are recorded, not thrown.
	bool load(const std::string& name, const std::string& text)
	{
		put(name, text);
		os::dialogs::set_warning_recorder(&warnings);
		test::ScopedPlayerMode player;
		const bool ok = mission_load(name.c_str());
		os::dialogs::set_warning_recorder(nullptr);
		return ok;
	}

	// One frame of mission time: arrivals and departures run once.
	void frame(int ms)
	{
		advance(ms);
		Missiontime += static_cast<fix>(static_cast<int64_t>(ms) * 65536 / 1000);
		os::dialogs::set_warning_recorder(&warnings);
		mission_parse_eval_stuff();
		os::dialogs::set_warning_recorder(nullptr);
	}

	static bool log_contains(const std::string& text)
	{
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}
	int warnings_containing(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	static ship* live(const char* name)
	{
		const ship_registry_entry* e = ship_registry_get(name);
		return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
	}

	test::TempConfigFolder folder;
	// Replacement textures are loaded with the ships present at the start.
	bmtest::ScopedBmpman bmpman;
	std::vector<std::string> warnings;
};

} // namespace missiontest
