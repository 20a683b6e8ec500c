// The "player" and "scoring_stats" script types.

#include "scripting/api/objs/player.h"

#include "gamesequence/gamesequence.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "menuui/readyroom.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "stats/medals.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

// Gives scripts access to pilots and their scoring statistics. A player handle points at a player
// record and may also share ownership of it, so the record lives as long as some handle needs it.
// Reading Stats copies the player's counters into a separate value that also remembers the player:
// reads of that value use the copy, while writes to mission counters go to the player's own
// record. Campaign functions work on the global Campaign as well as on the handle's player.
// Properties share one function for reading and writing, and templates over small enums produce
// the variants that differ only in the field they touch.
player_h::player_h(const player& plr) : _owned(std::make_shared<player>())
{
	// The new record is filled through assign, so later changes to plr do not show in this handle.
	_owned->assign(&plr);
	_plr = _owned.get();
}

// _plr is taken from _owned because record is empty after the move. This relies on _owned being
// declared before _plr, as members are initialized in declaration order.
player_h::player_h(std::shared_ptr<player> record) : _owned(std::move(record)), _plr(_owned.get()) {}

player_h::player_h(player_h&& other) noexcept : _owned(std::move(other._owned)), _plr(other._plr)
{
	// Moving the shared pointer empties it, but a raw pointer keeps its value. Without this reset
	// the old handle would still point at a record it no longer keeps alive.
	other._plr = nullptr;
}

player_h& player_h::operator=(player_h&& other) noexcept
{
	// Without this test, moving a handle onto itself would end with its own _plr set to null.
	if (this != &other) {
		// Gives up this handle's share in its earlier record, which is destroyed if no one else
		// holds it.
		_owned = std::move(other._owned);
		_plr = other._plr;
		other._plr = nullptr;
	}
	return *this;
}

// Releasing _owned is all the cleanup there is. _plr is not deleted, since it may point at a
// player that belongs to someone else.
player_h::~player_h() = default;

// Copies the counters and keeps plr for later writes. Nothing here holds the player alive, so it
// must outlive this value.
scoring_stats_h::scoring_stats_h(const scoring_struct& stats, player* plr) : _score(stats), _valid(true), _plr(plr) {}

// As above, but keep shares ownership of the player, so a script may drop the player handle and
// still write through the statistics.
scoring_stats_h::scoring_stats_h(const scoring_struct& stats, player* plr, std::shared_ptr<player> keep)
	: _score(stats), _valid(true), _plr(plr), _keep(std::move(keep))
{
}

namespace {

// Property functions run as Lua closures, and their second upvalue tells an assignment from a
// read. A closure without that upvalue counts as a read.
bool assigning(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// Fetches the type by a call, so it can be used by the registrations below, which run during
// static initialization in no fixed order relative to other source files.
const ade_obj<player_h>& player_type()
{
	return *get_l_Player();
}
const ade_obj<scoring_stats_h>& stats_type()
{
	return *get_l_ScoringStats();
}

// ---- player -------------------------------------------------------------------------------------

int player_Stats(lua_State* L)
{
	player_h* ph = nullptr;
	if (!ade_get_args(L, "o", player_type().GetPtr(&ph)) || !ph->isValid()) {
		return ade_set_error(L, "o", stats_type().Set(scoring_stats_h()));
	}
	// Each read of Stats takes a new copy, so a script that keeps the value goes on seeing the
	// counts of that moment. shared() passes on the handle's ownership along with the pointer.
	return ade_set_args(L, "o", stats_type().Set(scoring_stats_h(ph->get()->stats, ph->get(), ph->shared())));
}
const ade_virtvar l_Player_Stats("Stats", player_Stats, player_type(), "scoring_stats stats", "The scoring stats of this player (read-only)",
                                 "scoring_stats", "The player stats or invalid handle");

enum class player_file { image, single_squad, multi_squad };

// Returns a writable pointer into the player. player_file_property checks lengths against
// MAX_FILENAME_LEN alone, so each buffer returned here must hold at least that many characters.
char* file_field(player* p, player_file which)
{
	switch (which) {
	case player_file::image:
		return p->image_filename;
	case player_file::single_squad:
		return p->s_squad_filename;
	// Covers multi_squad, and would also take in an enumerator added without a case of its own.
	default:
		return p->m_squad_filename;
	}
}

// One body reads and writes each of the three file names; Which selects the buffer when the
// template is instantiated.
template <player_file Which>
int player_file_property(lua_State* L)
{
	player_h* ph = nullptr;
	const char* name = nullptr;
	if (!ade_get_args(L, "o|s", player_type().GetPtr(&ph), &name) || !ph->isValid()) {
		return ade_set_error(L, "s", "");
	}
	char* field = file_field(ph->get(), Which);
	// name is null when no string was read, in which case the stored name is left as it is.
	if (assigning(L) && name != nullptr) {
		// A name typed into a document must not end the program: one that does not fit is refused.
		if (std::strlen(name) >= MAX_FILENAME_LEN) {
			os::dialogs::LuaError(L, "The file name '%s' is longer than %d characters; it was not changed.", name,
			                      MAX_FILENAME_LEN - 1);
			return ade_set_error(L, "s", "");
		}
		// The test above leaves room for the terminator: if the limit were 32, a name of 31
		// characters would fit exactly. The text is copied because the string belongs to Lua,
		// which may free it later.
		std::strcpy(field, name);
	}
	return ade_set_args(L, "s", field);
}
const ade_virtvar l_Player_ImageFilename("ImageFilename", player_file_property<player_file::image>, player_type(),
                                         "string name", "The image filename of this pilot", "string",
                                         "Player image filename, or empty string if handle is invalid");
const ade_virtvar l_Player_SingleSquadFilename("SingleSquadFilename", player_file_property<player_file::single_squad>,
                                               player_type(), "string name",
                                               "The singleplayer squad filename of this pilot", "string",
                                               "singleplayer squad image filename, or empty string if handle is "
                                               "invalid");
const ade_virtvar l_Player_MultiSquadFilename("MultiSquadFilename", player_file_property<player_file::multi_squad>,
                                              player_type(), "string name",
                                              "The multiplayer squad filename of this pilot", "string",
                                              "Multiplayer squad image filename, or empty string if handle is "
                                              "invalid");

int player_IsMultiplayer(lua_State* L)
{
	player_h* ph = nullptr;
	bool value = false;
	if (!ade_get_args(L, "o|b", player_type().GetPtr(&ph), &value) || !ph->isValid()) {
		// A bad handle gives a plain false here and not the error result that the file name
		// properties use.
		return ade_set_args(L, "b", false);
	}
	player* p = ph->get();
	// A value of the wrong type was reported by the reader; it must not clear the switch.
	if (assigning(L) && lua_isboolean(L, 2)) {
		// The setting is one bit among the player's flags, so it is set or cleared by mask to
		// leave the others alone.
		if (value) {
			p->flags |= PLAYER_FLAGS_IS_MULTI;
		} else {
			p->flags &= ~PLAYER_FLAGS_IS_MULTI;
		}
	}
	return ade_set_args(L, "b", (p->flags & PLAYER_FLAGS_IS_MULTI) != 0);
}
const ade_virtvar l_Player_IsMultiplayer("IsMultiplayer", player_IsMultiplayer, player_type(), "boolean value",
                                         "Determines if this player is currently configured for multiplayer.",
                                         "boolean",
                                         "true if this is a multiplayer pilot, false otherwise or if the handle is "
                                         "invalid");

enum class player_switch { was_multi, auto_advance, skip_popup };

template <player_switch Which>
int player_switch_property(lua_State* L)
{
	player_h* ph = nullptr;
	bool value = false;
	if (!ade_get_args(L, "o|b", player_type().GetPtr(&ph), &value) || !ph->isValid()) {
		return ade_set_args(L, "b", false);
	}
	player* p = ph->get();
	// Binds directly to the chosen field, so the store and the read below share one path. This
	// works because the three fields are all int; with mixed types the conditional would give a
	// temporary that the reference cannot bind to.
	int& field = Which == player_switch::was_multi      ? p->player_was_multi
	             : Which == player_switch::auto_advance ? p->auto_advance
	                                                    : p->show_skip_popup;
	// Index 2 is the assigned value, after the handle at index 1. Anything but a boolean leaves
	// the field unchanged.
	if (assigning(L) && lua_isboolean(L, 2)) {
		field = value ? 1 : 0;
	}
	// Any nonzero number counts as true, while the store above writes only 0 or 1.
	return ade_set_args(L, "b", field != 0);
}
const ade_virtvar l_Player_WasMultiplayer("WasMultiplayer", player_switch_property<player_switch::was_multi>,
                                          player_type(), "boolean value",
                                          "Determines if this player was last selected for multiplayer.", "boolean",
                                          "true if the pilot was last used in multiplayer, false otherwise or if the "
                                          "handle is invalid");
const ade_virtvar l_Player_AutoAdvance("AutoAdvance", player_switch_property<player_switch::auto_advance>,
                                       player_type(), "boolean value",
                                       "Determines if briefing stages should be auto advanced.", "boolean",
                                       "true if auto advance is enabled, false otherwise or if the handle is invalid");
const ade_virtvar l_Player_ShowSkipPopup("ShowSkipPopup", player_switch_property<player_switch::skip_popup>,
                                         player_type(), "boolean value",
                                         "Determines if the skip mission popup is shown for the current mission.",
                                         "boolean",
                                         "true if it should be shown, false otherwise or if the handle is invalid");

enum class player_text { name, campaign, image, squad, multi_squad };

// These are functions and not properties, so they offer no way to write. Which is fixed for each
// instance, so the switch always takes the same branch within it.
template <player_text Which>
int player_text_function(lua_State* L)
{
	player_h* ph = nullptr;
	if (!ade_get_args(L, "o", player_type().GetPtr(&ph)) || !ph->isValid()) {
		return ade_set_error(L, "s", "");
	}
	const player* p = ph->get();
	switch (Which) {
	case player_text::name:
		return ade_set_args(L, "s", p->callsign);
	case player_text::campaign:
		return ade_set_args(L, "s", p->current_campaign);
	case player_text::image:
		return ade_set_args(L, "s", p->image_filename);
	case player_text::squad:
		return ade_set_args(L, "s", p->s_squad_name);
	default:
		return ade_set_args(L, "s", p->m_squad_name);
	}
}
const ade_func l_Player_getName("getName", player_text_function<player_text::name>, player_type(), nullptr,
                                "Gets current player name", "string",
                                "Player name, or empty string if handle is invalid");
const ade_func l_Player_getCampaignFilename("getCampaignFilename", player_text_function<player_text::campaign>,
                                            player_type(), nullptr, "Gets current player campaign filename", "string",
                                            "Campaign name, or empty string if handle is invalid");
const ade_func l_Player_getImageFilename("getImageFilename", player_text_function<player_text::image>, player_type(),
                                         nullptr, "Gets current player image filename", "string",
                                         "Player image filename, or empty string if handle is invalid");

// The main hall of the campaign's next mission, or of its first when none is next.
TQX_string campaign_main_hall()
{
	// Has to come first, because front() on an empty list is undefined.
	if (Campaign.missions.empty()) {
		return TQX_string();
	}
	const int next = Campaign.next_mission;
	// The size is cast to int so that a negative index compares as negative. With three missions,
	// 2 picks the last one, while -1 and 3 both fall back to the first.
	if (next < 0 || next >= static_cast<int>(Campaign.missions.size())) {
		return Campaign.missions.front().main_hall;
	}
	return Campaign.missions[static_cast<size_t>(next)].main_hall;
}

// Reads no arguments: the answer comes from the global Campaign, so it is the same for every
// player handle, even an invalid one.
int player_getMainHallName(lua_State* L)
{
	return ade_set_args(L, "s", campaign_main_hall());
}
const ade_func l_Player_getMainHallName("getMainHallName", player_getMainHallName, player_type(), nullptr,
                                        "Gets player's current main hall name", "string",
                                        "Main hall name, or name of first mainhall in campaign if something goes "
                                        "wrong");

int player_getMainHallIndex(lua_State* L)
{
	// Uses the same lookup as getMainHallName, so the index and the name refer to the same hall.
	return ade_set_args(L, "i", main_hall_get_index(campaign_main_hall()));
}
const ade_func l_Player_getMainHallIndex("getMainHallIndex", player_getMainHallIndex, player_type(), nullptr,
                                         "Gets player's current main hall number", "number",
                                         "Main hall index, or index of first mainhall in campaign if something goes "
                                         "wrong");

const ade_func l_Player_getSquadronName("getSquadronName", player_text_function<player_text::squad>, player_type(),
                                        nullptr, "Gets current player squad name", "string",
                                        "Squadron name, or empty string if handle is invalid");
const ade_func l_Player_getMultiSquadronName("getMultiSquadronName", player_text_function<player_text::multi_squad>,
                                             player_type(), nullptr, "Gets current player multi squad name", "string",
                                             "Squadron name, or empty string if handle is invalid");

// Loads a save file into the handle's player. The campaign may be given with or without its file
// extension, or left out to use the player's current one.
int player_loadCampaignSavefile(lua_State* L)
{
	player_h* ph = nullptr;
	const char* name = nullptr;
	if (!ade_get_args(L, "o|s", player_type().GetPtr(&ph), &name) || !ph->isValid()) {
		return ade_set_args(L, "b", false);
	}
	TQX_string campaign;
	if (name != nullptr) {
		// One byte larger than the most strncpy may write and zeroed beforehand, so the text is
		// terminated even when the name fills the limit.
		char cut[MAX_FILENAME_LEN + 1] = {};
		std::strncpy(cut, name, MAX_FILENAME_LEN);
		// The search ignores case. The text is cut where the extension begins, so "alpha" followed
		// by the extension becomes "alpha".
		char* ext = stristr(cut, CAMPAIGN_FILE_EXT);
		if (ext != nullptr) {
			*ext = '\0';
			campaign = cut;
		} else {
			// Uses the full name and not the shortened copy, so a long name without an extension
			// is not truncated.
			campaign = name;
		}
	} else {
		campaign = ph->get()->current_campaign;
	}
	pilotfile loader;
	// The data goes into the record behind the handle, which may be the handle's own copy and not
	// the player in use.
	return ade_set_args(L, "b", loader.load_savefile(ph->get(), campaign.c_str()));
}
const ade_func l_Player_loadCampaignSavefile("loadCampaignSavefile", player_loadCampaignSavefile, player_type(),
                                             "string campaign = \"<current>\"",
                                             "Loads the specified campaign save file.", "boolean",
                                             "true on success, false otherwise");

// Makes a campaign the player's current one, loads it and sends the game to the main menu. Unlike
// in loadCampaignSavefile, the name is required.
int player_loadCampaign(lua_State* L)
{
	player_h* ph = nullptr;
	const char* name = nullptr;
	if (!ade_get_args(L, "os", player_type().GetPtr(&ph), &name) || !ph->isValid()) {
		return ade_set_args(L, "b", false);
	}
	player* p = ph->get();
	// sizeof gives the buffer's capacity only because current_campaign is an array. A name that
	// does not fit is refused before anything changes and before the menu event is posted.
	if (std::strlen(name) >= sizeof(p->current_campaign)) {
		os::dialogs::LuaError(L, "The campaign name '%s' is longer than %d characters; it was not loaded.", name,
		                      static_cast<int>(sizeof(p->current_campaign)) - 1);
		return ade_set_args(L, "b", false);
	}
	std::strcpy(p->current_campaign, name);
	// The loader reports success as 0, which is turned into true here.
	const bool loaded = mission_campaign_load(name, nullptr, p, true) == 0;
	// A negative prev_mission means no mission of the campaign has been played yet. The reset and
	// the hook belong to such a start and are skipped when a campaign is resumed.
	if (loaded && Campaign.prev_mission < 0) {
		// stricmp returns 0 for equal names, hence the negation. The named campaign is treated as
		// if it had the custom tech database flag.
		if ((Campaign.flags & CF_CUSTOM_TECH_DATABASE) || !stricmp(Campaign.filename, "vantor2")) {
			tech_reset_to_default();
			// Saved straight after the reset, so that the reset tech database is what the save
			// file holds.
			Pilot.save_savefile();
		}
		// Skips building the parameter list when nothing is attached to the hook.
		if (scripting::hooks::OnCampaignBegin->isActive()) {
			scripting::hooks::OnCampaignBegin->run(
				scripting::hook_param_list(scripting::hook_param("Campaign", 's', Campaign.filename)));
		}
	}
	// Posted after a failed load as well, so the script must look at the returned value to learn
	// whether the campaign changed.
	gameseq_post_event(GS_EVENT_MAIN_MENU);
	// A campaign that could not be read is reported as such, not as a switch that happened.
	return ade_set_args(L, "b", loaded);
}
const ade_func l_Player_loadCampaign("loadCampaign", player_loadCampaign, player_type(), "string campaign",
                                     "Loads the specified campaign file and return to it's mainhall.", "boolean",
                                     "true on success, false otherwise");

// ---- scoring_stats ------------------------------------------------------------------------------

enum class counter {
	score,
	p_fired,
	p_hit,
	p_bonehead,
	s_fired,
	s_hit,
	s_bonehead,
	kills,
	assists,
};

// Returns a reference to the field itself, so one selector serves reads and writes. With if
// constexpr only the chosen branch is compiled, which lets the return type differ between
// counters; a plain if would demand the same type from all of them.
template <counter Which, bool Mission>
auto& counter_field(scoring_struct& s)
{
	if constexpr (Which == counter::score) {
		// Score has no separate mission field here, so Mission makes no difference to it.
		return s.score;
	} else if constexpr (Which == counter::p_fired) {
		// Both fields of a pair must have the same type, or the conditional would yield a
		// temporary and the reference return would not compile.
		return Mission ? s.mp_shots_fired : s.p_shots_fired;
	} else if constexpr (Which == counter::p_hit) {
		return Mission ? s.mp_shots_hit : s.p_shots_hit;
	} else if constexpr (Which == counter::p_bonehead) {
		return Mission ? s.mp_bonehead_hits : s.p_bonehead_hits;
	} else if constexpr (Which == counter::s_fired) {
		return Mission ? s.ms_shots_fired : s.s_shots_fired;
	} else if constexpr (Which == counter::s_hit) {
		return Mission ? s.ms_shots_hit : s.s_shots_hit;
	} else if constexpr (Which == counter::s_bonehead) {
		return Mission ? s.ms_bonehead_hits : s.s_bonehead_hits;
	} else if constexpr (Which == counter::kills) {
		return Mission ? s.m_kill_count_ok : s.kill_count_ok;
	} else {
		// Reached for assists, and also for a new enumerator that has no branch of its own.
		return Mission ? s.m_assists : s.assists;
	}
}

// Has no assignment branch, so these counters cannot be changed from a script; -1 marks an invalid
// handle, as 0 is a real count.
template <counter Which>
int alltime_counter(lua_State* L)
{
	scoring_stats_h* sh = nullptr;
	if (!ade_get_args(L, "o", stats_type().GetPtr(&sh)) || !sh->isValid()) {
		return ade_set_error(L, "i", -1);
	}
	// The const is removed only because counter_field takes a non-const reference; nothing is
	// written through it.
	auto& snapshot = const_cast<scoring_struct&>(sh->get());
	return ade_set_args(L, "i", static_cast<int>(counter_field<Which, false>(snapshot)));
}

// Reads come from the copy taken when Stats was read, while writes go to the player. After an
// assignment this same value still reads the old count, and a new read of Stats shows the new one.
template <counter Which>
int mission_counter(lua_State* L)
{
	scoring_stats_h* sh = nullptr;
	int value = 0;
	if (!ade_get_args(L, "o|i", stats_type().GetPtr(&sh), &value) || !sh->isValid()) {
		return ade_set_error(L, "i", -1);
	}
	if (!assigning(L)) {
		auto& snapshot = const_cast<scoring_struct&>(sh->get());
		return ade_set_args(L, "i", static_cast<int>(counter_field<Which, true>(snapshot)));
	}
	// May be null, since the copied counters can exist without a player; they can then be read but
	// not written.
	player* p = sh->getPlayer();
	// A count of the wrong type was reported by the reader; it must not be stored as 0.
	if (p == nullptr || !lua_isnumber(L, 2)) {
		return ade_set_error(L, "i", -1);
	}
	auto& live = counter_field<Which, true>(p->stats);
	// Negative counts become 0: -5 is stored as 0, where an unsigned field would otherwise wrap to
	// a huge number. The reference is stripped from the type so that the cast is to the field's
	// own type.
	live = static_cast<std::remove_reference_t<decltype(live)>>(value < 0 ? 0 : value);
	return ade_set_args(L, "i", static_cast<int>(live));
}

// Registers the counters that use alltime_counter. The macro is undefined after its list because
// the mission counters define it again with a different body.
#define VT2_STATS_COUNTER(name, which, desc)                                                                           \
	const ade_virtvar l_ScoringStats_##name(#name, alltime_counter<counter::which>, stats_type(), "number", desc,    \
	                                        "number", "The score value");
VT2_STATS_COUNTER(Score, score, "The current score.")
VT2_STATS_COUNTER(PrimaryShotsFired, p_fired, "The number of primary shots that have been fired.")
VT2_STATS_COUNTER(PrimaryShotsHit, p_hit, "The number of primary shots that have hit.")
VT2_STATS_COUNTER(PrimaryFriendlyHit, p_bonehead, "The number of primary friendly fire hits.")
VT2_STATS_COUNTER(SecondaryShotsFired, s_fired, "The number of secondary shots that have been fired.")
VT2_STATS_COUNTER(SecondaryShotsHit, s_hit, "The number of secondary shots that have hit.")
VT2_STATS_COUNTER(SecondaryFriendlyHit, s_bonehead, "The number of secondary friendly fire hits.")
VT2_STATS_COUNTER(TotalKills, kills, "The total number of kills.")
VT2_STATS_COUNTER(Assists, assists, "The total number of assists.")
#undef VT2_STATS_COUNTER

// The class index of a "shipclass" argument when it names a class, else -1.
int class_index(int idx)
{
	return idx >= 0 && idx < ship_info_size() ? idx : -1;
}

// Answers -1 for a bad handle or class, so that 0 can mean a valid class without kills.
template <bool Mission>
int shipclass_kills(lua_State* L)
{
	scoring_stats_h* sh = nullptr;
	int cls = -1;
	if (!ade_get_args(L, "oo", stats_type().GetPtr(&sh), get_l_Shipclass()->Get(&cls)) || !sh->isValid() ||
	    class_index(cls) < 0) {
		return ade_set_error(L, "i", -1);
	}
	const auto& list = Mission ? sh->get().m_kills : sh->get().kills;
	// The list may be shorter than the number of ship classes: with 10 entries, class 12 reports 0
	// instead of reading past the end.
	return ade_set_args(L, "i", static_cast<size_t>(cls) < list.size() ? list[static_cast<size_t>(cls)] : 0);
}
const ade_func l_ScoringStats_getShipclassKills("getShipclassKills", shipclass_kills<false>, stats_type(),
                                                "shipclass class",
                                                "Returns the number of kills of a specific ship class recorded in "
                                                "this statistics structure.",
                                                "number", "The kills for that specific ship class");

// Same layout as the earlier macro, but bound to mission_counter, so these properties accept
// assignments. Score is not repeated in this list.
#define VT2_STATS_COUNTER(name, which, desc)                                                                           \
	const ade_virtvar l_ScoringStats_##name(#name, mission_counter<counter::which>, stats_type(), "number", desc,    \
	                                        "number", "The score value");
VT2_STATS_COUNTER(MissionPrimaryShotsFired, p_fired,
                  "The number of primary shots that have been fired in the current mission.")
VT2_STATS_COUNTER(MissionPrimaryShotsHit, p_hit, "The number of primary shots that have hit in the current mission.")
VT2_STATS_COUNTER(MissionPrimaryFriendlyHit, p_bonehead,
                  "The number of primary friendly fire hits in the current mission.")
VT2_STATS_COUNTER(MissionSecondaryShotsFired, s_fired,
                  "The number of secondary shots that have been fired in the current mission.")
VT2_STATS_COUNTER(MissionSecondaryShotsHit, s_hit,
                  "The number of secondary shots that have hit in the current mission.")
VT2_STATS_COUNTER(MissionSecondaryFriendlyHit, s_bonehead,
                  "The number of secondary friendly fire hits in the current mission.")
VT2_STATS_COUNTER(MissionTotalKills, kills, "The total number of kills in the current mission.")
VT2_STATS_COUNTER(MissionAssists, assists, "The total number of assists in the current mission.")
#undef VT2_STATS_COUNTER

const ade_func l_ScoringStats_getMissionShipclassKills("getMissionShipclassKills", shipclass_kills<true>,
                                                       stats_type(), "shipclass class",
                                                       "Returns the number of kills of a specific ship class recorded "
                                                       "in this statistics structure for the current mission.",
                                                       "number", "The kills for that specific ship class");

int stats_setMissionShipclassKills(lua_State* L)
{
	scoring_stats_h* sh = nullptr;
	int cls = -1;
	int kills = 0;
	// The tests run from left to right, so the handle is known to be valid before its player is
	// asked for.
	if (!ade_get_args(L, "ooi", stats_type().GetPtr(&sh), get_l_Shipclass()->Get(&cls), &kills) || !sh->isValid() ||
	    class_index(cls) < 0 || sh->getPlayer() == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// This is the player's own list, so getMissionShipclassKills on the same value goes on reading
	// its older copy.
	auto& list = sh->getPlayer()->stats.m_kills;
	if (static_cast<size_t>(cls) >= list.size()) {
		// Grows to the full number of classes and not just to this one. class_index has shown cls
		// to be below that number, so the store below is in range: with 40 classes and an empty
		// list, setting class 12 makes 40 entries, the others 0.
		list.resize(static_cast<size_t>(ship_info_size()), 0);
	}
	// Negative counts are stored as 0. MissionTotalKills is a separate field and is not adjusted
	// here.
	list[static_cast<size_t>(cls)] = kills < 0 ? 0 : kills;
	return ade_set_args(L, "b", true);
}
const ade_func l_ScoringStats_setMissionShipclassKills("setMissionShipclassKills", stats_setMissionShipclassKills,
                                                       stats_type(), "shipclass class, number kills",
                                                       "Sets the number of kills of a specific ship class recorded in "
                                                       "this statistics structure for the current mission. Returns "
                                                       "true if successful.",
                                                       "boolean", "True if successful");

int stats_Medals(lua_State* L)
{
	scoring_stats_h* sh = nullptr;
	if (!ade_get_args(L, "o", stats_type().GetPtr(&sh))) {
		return 0;
	}
	if (!sh->isValid()) {
		lua_newtable(L);
		// The empty table is already on the stack, and the returned count decides whether the
		// script receives it or nil.
		return internal::nil_for_invalid_objects() ? 0 : 1;
	}
	if (assigning(L)) {
		// The attempt is reported and the call then goes on as a read.
		os::dialogs::LuaError(L, "This property is read only.");
	}
	const auto& counts = sh->get().medal_counts;
	lua_newtable(L);
	// Runs over the medal list and not over the counts, so the table has an entry for every medal.
	// With three medals and counts of 2 and 1, the script gets 2, 1, 0.
	for (size_t i = 0; i < Medals.size(); ++i) {
		lua_pushnumber(L, i < counts.size() ? counts[i] : 0);
		// Lua tables start at 1, so medal 0 goes to index 1. The table is at -2 because the number
		// lies on top of it, and the call removes that number again.
		lua_rawseti(L, -2, static_cast<int>(i) + 1);
	}
	return 1;
}
const ade_virtvar l_ScoringStats_Medals("Medals", stats_Medals, stats_type(), nullptr,
                                        "Gets a table of medals that the player has earned. The number returned is "
                                        "the number of times the player has won that medal. The index position in the "
                                        "table is an index into Medals.",
                                        "{ number => number ... }", "The medals table");

// An unreadable handle returns nothing, while an invalid one gives a default rank through the
// error path.
int stats_Rank(lua_State* L)
{
	scoring_stats_h* sh = nullptr;
	if (!ade_get_args(L, "o", stats_type().GetPtr(&sh))) {
		return 0;
	}
	if (!sh->isValid()) {
		return ade_set_error(L, "o", get_l_Rank()->Set(rank_h()));
	}
	if (assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	// The rank comes from the copied statistics, so a promotion shows only after Stats is read
	// again. It passes through verify_rank before being wrapped for the script.
	return ade_set_args(L, "o", get_l_Rank()->Set(rank_h(verify_rank(sh->get().rank))));
}
const ade_virtvar l_ScoringStats_Rank("Rank", stats_Rank, stats_type(), nullptr, "Returns the player's current rank",
                                      "rank", "The current rank");

} // namespace
} // namespace api
} // namespace scripting
