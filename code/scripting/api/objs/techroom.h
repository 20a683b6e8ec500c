#pragma once

// The tech room's script handles: one mission of the simulator's two lists, and one cutscene of
// the cutscene table. Both are positions; the lists may change under them, so every member looks
// its record up again and answers a position outside its table without reading there.

struct sim_mission;
struct cutscene_info;

namespace scripting {
namespace api {

struct sim_mission_h {
	int missionIdx = -1;
	bool isCMission = false;
	sim_mission_h() = default;
	sim_mission_h(int index, bool campaign) : missionIdx(index), isCMission(campaign) {}
	bool isValid() const { return missionIdx >= 0; }
	// The record in the list current now; null when the position lies outside it.
	sim_mission* get() const;
};

struct cutscene_info_h {
	int cutscene = -1;
	cutscene_info_h() = default;
	explicit cutscene_info_h(int index) : cutscene(index) {}
	bool isValid() const;
	cutscene_info* get() const;
};

} // namespace api
} // namespace scripting
