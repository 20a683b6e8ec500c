/*
 * Turns game state changes into a presence line and sends it through the client calls. init
 * connects and subscribes to engine events; those handlers pick a text and pass it to
 * set_activity, which remembers it in current_info and sends it once the connection is ready. The
 * details line is worked out anew at each send from the pilot, campaign and mission. During play,
 * on_update repeats the mission line at intervals, and it also runs the callbacks through which
 * readiness and errors arrive.
 */
#include "libs/discord/discord.h"

#include <ctime>
#include <unordered_map>

#include "events/events.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "libs/discord/discord_rpc.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

namespace libs {
namespace discord {
namespace {

constexpr const char* APPLICATION_ID = "714873126859096064";
// 20 seconds between refreshes of the mission line, which is how a changed kill count gets out
// during play.
constexpr int Mission_update_interval_ms = 20000;

// The part of the presence that decides whether an update is new. The details line is not in it,
// so a change of details alone triggers no send.
struct PresenceInfo {
	TQX_string state;
	int64_t timestamp = 0; // seconds since 1970; 0 for none

	bool operator==(const PresenceInfo& other) const
	{
		return state == other.state && timestamp == other.timestamp;
	}
};

bool initialized = false;
// Separate from initialized: the client may be started but not yet connected. It is true only
// between the ready callback and an error, a disconnect or a shutdown.
bool discord_ready = false;
bool in_mission = false;
// Invalid while no refresh is scheduled; on_update tests for that before asking whether it has
// elapsed.
UI_TIMESTAMP next_mission_update;
PresenceInfo current_info;
// Campaign file name to display name. Entries are never dropped, so each file is looked up once
// per process, and an empty result is kept as well.
std::unordered_map<TQX_string, TQX_string> campaign_name_cache;
bool events_subscribed = false;

bool in_campaign_mode()
{
	return (Game_mode & GM_CAMPAIGN_MODE) != 0;
}

TQX_string get_campaign_name()
{
	if (in_campaign_mode()) {
		return Campaign.name;
	}
	if (Player == nullptr) {
		return {};
	}
	const TQX_string file = Player->current_campaign;
	const auto cached = campaign_name_cache.find(file);
	if (cached != campaign_name_cache.end()) {
		return cached->second;
	}
	TQX_string name = mission_campaign_get_name(file.c_str());
	campaign_name_cache.emplace(file, name);
	return name;
}

// With a campaign "A" and a mission "B" this gives "A: B" during the mission and "Campaign A"
// outside it. Without a campaign it gives "B" or "In game".
TQX_string get_details()
{
	bool has_campaign = Player != nullptr && Player->current_campaign[0] != '\0';
	// A single mission played while the pilot has a campaign selected belongs to no campaign.
	if (in_mission && !in_campaign_mode()) {
		has_campaign = false;
	}

	if (has_campaign && in_mission) {
		return get_campaign_name() + ": " + The_mission.name;
	}
	if (has_campaign) {
		return "Campaign " + get_campaign_name();
	}
	if (in_mission) {
		return The_mission.name;
	}
	return "In game";
}

void send_presence()
{
	const TQX_string details = get_details();
	// Value-initialised, so the fields not set below go out as null or 0. The strings are borrowed
	// from details and current_info, so a client that needs them after the call has to copy them.
	DiscordRichPresence presence{};
	presence.state = current_info.state.c_str();
	presence.details = details.c_str();
	presence.startTimestamp = current_info.timestamp;
	Discord_UpdatePresence(&presence);
}

void set_activity(const TQX_string& state, int64_t timestamp)
{
	const PresenceInfo info{state, timestamp};
	if (info == current_info) {
		return;
	}
	current_info = info;
	// While not ready only the newest activity is kept; the ready handler sends it.
	if (discord_ready) {
		send_presence();
	}
}

void handle_ready(const DiscordUser* user)
{
	mprintf(("Discord: connected to user %s#%s - %s\n", user->username, user->discriminator, user->userId));
	discord_ready = true;
	// Sends the remembered activity, which covers whatever was set before the connection or while
	// it was down.
	send_presence();
}

void handle_errored(int errorCode, const char* message)
{
	mprintf(("Discord: error (%d: %s)\n", errorCode, message));
	discord_ready = false;
}

void handle_disconnected(int errorCode, const char* message)
{
	mprintf(("Discord: disconnected (%d: %s)\n", errorCode, message));
	discord_ready = false;
}

void set_gameplay_activity()
{
	const int kills = Player != nullptr ? Player->stats.m_kill_count_ok : 0;
	char text[64];
	snprintf(text, sizeof(text), "In mission (%d %s)", kills, kills == 1 ? "kill" : "kills");
	// Missiontime counts 65536 units to the second: 5898240 >> 16 is 90. Subtracting those 90
	// seconds from the current time gives the moment the mission would have started, from which
	// elapsed time can be shown.
	const int64_t mission_seconds = static_cast<int64_t>(Missiontime) >> 16;
	set_activity(text, static_cast<int64_t>(time(nullptr)) - mission_seconds);
	// Re-armed on every call, even if set_activity found nothing new, so the next refresh is
	// always a full interval away.
	next_mission_update = ui_timestamp(Mission_update_interval_ms);
}

void on_update()
{
	if (initialized) {
		Discord_RunCallbacks();
	}
	if (gameseq_get_state() == GS_STATE_GAME_PLAY && next_mission_update.isValid() &&
	    ui_timestamp_elapsed(next_mission_update)) {
		set_gameplay_activity();
	}
}

void on_shutdown()
{
	if (!initialized) {
		return;
	}
	Discord_Shutdown();
	initialized = false;
	discord_ready = false;
}

bool is_menu_over_mission(int state)
{
	switch (state) {
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_MISSION_LOG_SCROLLBACK:
	case GS_STATE_HOTKEY_SCREEN:
	case GS_STATE_GAMEPLAY_HELP:
		return true;
	default:
		return false;
	}
}

const char* state_activity(int state)
{
	switch (state) {
	case GS_STATE_MAIN_MENU:
		return "In main hall";
	case GS_STATE_GAME_PAUSED:
		return "Paused";
	case GS_STATE_BRIEFING:
		return "In mission briefing";
	case GS_STATE_DEBRIEF:
		return "In debriefing";
	case GS_STATE_INITIAL_PLAYER_SELECT:
		return "Selecting player";
	case GS_STATE_CMD_BRIEF:
		return "In command briefing";
	case GS_STATE_RED_ALERT:
		return "In red-alert briefing";
	case GS_STATE_FICTION_VIEWER:
		return "In fiction viewer";
	default:
		return nullptr;
	}
}

void on_enter_state(int old_state, int new_state)
{
	if (!initialized || old_state == new_state) {
		return;
	}
	if (new_state == GS_STATE_GAME_PLAY) {
		set_gameplay_activity();
		return;
	}
	// The index is 0 or more while the play state is still on the state stack, so the options menu
	// counts as an in-game menu only when opened over a mission.
	if (gameseq_get_state_idx(GS_STATE_GAME_PLAY) >= 0 && is_menu_over_mission(new_state)) {
		set_activity("In game menu", 0);
		return;
	}
	// States without a text of their own return null and leave the previous activity showing.
	if (const char* activity = state_activity(new_state)) {
		set_activity(activity, 0);
	}
}

void on_leave_state(int old_state, int)
{
	if (!initialized) {
		return;
	}
	if (old_state == GS_STATE_GAME_PAUSED) {
		set_gameplay_activity();
	} else if (old_state == GS_STATE_GAME_PLAY) {
		in_mission = false;
		next_mission_update = UI_TIMESTAMP::invalid();
	}
}

void on_mission_load(const char*)
{
	if (!initialized) {
		return;
	}
	set_activity("Loading mission", 0);
	in_mission = true;
}

} // namespace

void init()
{
	if (initialized) {
		return;
	}
	// A local is enough here, as Discord_Initialize reads the handlers during the call. The
	// members left unset stay null.
	DiscordEventHandlers handlers{};
	handlers.ready = handle_ready;
	handlers.errored = handle_errored;
	handlers.disconnected = handle_disconnected;
	Discord_Initialize(APPLICATION_ID, &handlers, 0, nullptr);

	// The subscriptions survive a shutdown, so a later init must not add them again, or each event
	// would be handled twice.
	if (!events_subscribed) {
		events::EngineUpdate.add(on_update);
		events::EngineShutdown.add(on_shutdown);
		events::GameEnterState.add(on_enter_state);
		events::GameLeaveState.add(on_leave_state);
		events::GameMissionLoad.add(on_mission_load);
		events_subscribed = true;
	}
	initialized = true;
}

void shutdown()
{
	on_shutdown();
}

void set_presence_string(const TQX_string& text)
{
	set_activity(text, 0);
}

void set_presence_gameplay()
{
	set_gameplay_activity();
}

} // namespace discord
} // namespace libs
