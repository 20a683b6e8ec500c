#include "mission/missionparse.h"

#include <algorithm>
#include <iterator>

#include "object/objectdock.h"

mission The_mission;
int Num_unknown_loadout_classes = 0;

int Mission_all_attack = 0;

const parse_object_flag_name Parse_object_flags[] = {
	{"cargo-known", Mission::Parse_Object_Flags::SF_Cargo_known},
	{"ignore-count", Mission::Parse_Object_Flags::SF_Ignore_count},
	{"protect-ship", Mission::Parse_Object_Flags::OF_Protected},
	{"reinforcement", Mission::Parse_Object_Flags::SF_Reinforcement},
	{"no-shields", Mission::Parse_Object_Flags::OF_No_shields},
	{"escort", Mission::Parse_Object_Flags::SF_Escort},
	{"player-start", Mission::Parse_Object_Flags::OF_Player_start},
	{"no-arrival-music", Mission::Parse_Object_Flags::SF_No_arrival_music},
	{"no-arrival-warp", Mission::Parse_Object_Flags::SF_No_arrival_warp},
	{"no-departure-warp", Mission::Parse_Object_Flags::SF_No_departure_warp},
	{"locked", Mission::Parse_Object_Flags::SF_Locked},
	{"invulnerable", Mission::Parse_Object_Flags::OF_Invulnerable},
	{"hidden-from-sensors", Mission::Parse_Object_Flags::SF_Hidden_from_sensors},
	{"scannable", Mission::Parse_Object_Flags::SF_Scannable},
	{"kamikaze", Mission::Parse_Object_Flags::AIF_Kamikaze},
	{"no-dynamic", Mission::Parse_Object_Flags::AIF_No_dynamic},
	{"red-alert-carry", Mission::Parse_Object_Flags::SF_Red_alert_store_status},
	{"beam-protect-ship", Mission::Parse_Object_Flags::OF_Beam_protected},
	{"guardian", Mission::Parse_Object_Flags::SF_Guardian},
	{"gate-warp-in", Mission::Parse_Object_Flags::Orvath_warp_in},
	{"vaporize", Mission::Parse_Object_Flags::SF_Vaporize},
	{"stealth", Mission::Parse_Object_Flags::SF_Stealth},
	{"no-collide", Mission::Parse_Object_Flags::OF_No_collide},
	{"hide-cargo", Mission::Parse_Object_Flags::SF_Cannot_perform_scan_hide_cargo},
};
const size_t Num_parse_object_flags = sizeof(Parse_object_flags) / sizeof(Parse_object_flags[0]);

TQX_vector<p_object> Parse_objects;

p_object& p_object::operator=(p_object&& other) noexcept
{
	if (this != &other) {
		dock_free_dock_list(this);
		std::copy(std::begin(other.name), std::end(other.name), std::begin(name));
		flags = other.flags;
		dock_list = std::move(other.dock_list);
	}
	return *this;
}

p_object::~p_object()
{
	dock_free_dock_list(this);
}
