// The debriefing in network games: the server chooses each team's stages and sends them, a
// client takes those of its team; the list of players with their acceptance, selection of whose
// statistics are shown, and the host's kick.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/software/font.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/missiondebrief.h"
#include "missionui/missiondebrief_internal.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multi_packets.h"
#include "network/multiutil.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "stats/stats.h"

// On the server, debrief_multi_server_stuff picks the stages whose formulas hold and sends them as
// index lists, one per team. On a client, process_debrief_info parses that packet and
// debrief_set_multi_clients turns the local team's indexes into active stages; award stages are
// put in front afterwards by debrief_multi_fixup_stages. The packet carries no team count, so both
// ends must hold the same Num_teams and the same mission debriefings. The player list is rebuilt
// from Net_players, and drawing, scrolling and kicking share its size, offset and selection.
debrief_multi_list_info Multi_list[MAX_PLAYERS];
int Multi_list_size = 0, Multi_list_offset = 0, Multi_list_select = -1;
int Debrief_multi_stages_loaded = 0;

namespace {

// x, y, width and height of the player list, one row per debrief_res() value.
const int Debrief_list_coords[2][4] = {{416, 280, 195, 101}, {666, 448, 312, 162}};
// Rows taken to fit when scrolling down; drawing works from the font height instead.
const int Debrief_multi_list_team_max_display[2] = {9, 12};

bool team_game()
{
	return (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM)) != 0;
}

debriefing* team_debriefing()
{
	// Outside team games, or with no local player, the first debriefing applies. The clamp keeps
	// the team number within the two debriefings used here.
	if (team_game() && Net_player != nullptr) {
		return &Debriefings[std::clamp(Net_player->p_info.team, 0, 1)];
	}
	return &Debriefings[0];
}

bool pure_observer(const net_player& np)
{
	// An observer that also carries the OBS_PLAYER flag does not count as a pure one.
	return (np.flags & NETINFO_FLAG_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER);
}

void show_entry(int i)
{
	const int idx = Multi_list[i].net_player_index;
	// Statistics and callsign change together, so the name shown belongs to the figures.
	set_player_stats(idx);
	std::snprintf(Debrief_current_callsign, sizeof(Debrief_current_callsign), "%s", Multi_list[i].callsign);
}

// The award stages move to the front of the received ones.
void push_front(debrief_stage* stage)
{
	// A full list gives up its last stage to make room for the new first one.
	if (Num_debrief_stages >= MAX_DEBRIEF_STAGES) {
		--Num_debrief_stages;
	}
	// The shift runs from the end down so that no entry is overwritten before it is copied: A, B,
	// C becomes A, A, B, C, and the new stage then replaces the first A.
	for (int i = Num_debrief_stages; i > 0; --i) {
		Debrief_stages[i] = Debrief_stages[i - 1];
	}
	Debrief_stages[0] = stage;
	++Num_debrief_stages;
}

int award_stage_count()
{
	return (Promoted >= 0 ? 1 : 0) + (Badge_bitmap >= 0 ? 1 : 0);
}

} // namespace

void debrief_multi_server_stuff()
{
	int counts[2] = {};
	int stages[2][MAX_DEBRIEF_STAGES] = {};
	const int teams = std::clamp(Num_teams, 1, 2);
	for (int t = 0; t < teams; ++t) {
		const debriefing& d = Debriefings[t];
		for (int i = 0; i < d.num_stages && counts[t] < MAX_DEBRIEF_STAGES; ++i) {
			// Any nonzero result selects the stage. Its index is stored, not its text, and the
			// receiver looks it up in its own copy of the debriefing.
			if (eval_sexp(d.stages[i].formula, -1) != 0) {
				stages[t][counts[t]++] = i;
			}
		}
	}
	if (Netgame.campaign_mode == 1) {
		multi_campaign_eval_debrief();
	}
	send_debrief_info(counts, stages);
}

void debrief_set_multi_clients(int stage_count, const int* active_stages)
{
	Debriefing = team_debriefing();
	// Starting from zero makes a repeated packet replace the stages instead of adding to them.
	Num_debrief_stages = 0;
	// Room stays for the award stages the first frame puts in front.
	const int room = MAX_DEBRIEF_STAGES - award_stage_count();
	// With both a promotion and a badge, room is MAX_DEBRIEF_STAGES - 2, and stages past that are
	// cut from the end.
	const int n = std::clamp(stage_count, 0, room);
	if (stage_count > room) {
		nprintf(("Network", "Debriefing: %d stages received, %d kept\n", stage_count, n));
	}
	for (int i = 0; i < n && active_stages != nullptr; ++i) {
		const int s = active_stages[i];
		// The index comes from the packet, so it is checked against this mission's stage count
		// before it is used; a bad one is skipped and the rest still load.
		if (s < 0 || s >= Debriefing->num_stages) {
			nprintf(("Network", "Debriefing: dropping stage %d of %d\n", s, Debriefing->num_stages));
			continue;
		}
		debrief_stage& stage = Debriefing->stages[s];
		debrief_replace_stage_text(stage);
		debrief_add_stage(&stage);
	}
	Debrief_multi_stages_loaded = 1;
}

void debrief_multi_fixup_stages()
{
	// The badge goes in first and the promotion second, so the promotion ends up ahead: promotion,
	// badge, mission stages. Each call inserts again, so call it once per loaded set.
	if (Badge_bitmap >= 0) {
		push_front(&Badge_stage);
	}
	if (Promoted >= 0) {
		push_front(&Promotion_stage);
	}
}

void debrief_info_write(packet_writer& packet, int num_teams, const int* stage_count,
                        const int (*stages)[MAX_DEBRIEF_STAGES])
{
	// Each team is written as a count followed by that many indexes. Counts of 2 and 1 give five
	// integers: 2, a, b, 1, c.
	for (int t = 0; t < num_teams; ++t) {
		const int n = std::clamp(stage_count[t], 0, MAX_DEBRIEF_STAGES);
		packet.i32(n);
		for (int i = 0; i < n; ++i) {
			packet.i32(stages[t][i]);
		}
	}
}

void send_debrief_info(const int* stage_count, const int (*stages)[MAX_DEBRIEF_STAGES])
{
	packet_writer packet(DEBRIEF_INFO);
	debrief_info_write(packet, std::clamp(Num_teams, 1, 2), stage_count, stages);
	multi_io_send_to_all_reliable(packet.data(), packet.size());
}

namespace {
// Every team's list is read to its end, so the packet is consumed whole whether or not it is
// taken; a count the datagram cannot hold spoils the reader instead of being trusted.
bool read_debrief_info(packet_reader& in, int team, bool from_server)
{
	const int teams = std::clamp(Num_teams, 1, 2);
	int mine[MAX_DEBRIEF_STAGES] = {};
	int mine_count = 0;
	for (int t = 0; t < teams; ++t) {
		const int count = in.i32();
		// A negative count would otherwise run no loop and pass for an empty list. Skipping more
		// than a datagram holds makes ok() fail below.
		if (count < 0) {
			in.skip(1 << 30);
		}
		for (int i = 0; i < count && in.ok(); ++i) {
			const int s = in.i32();
			// Indexes of other teams, or beyond the array, are still read so that the next count
			// is taken from the right place.
			if (t == team && mine_count < MAX_DEBRIEF_STAGES) {
				mine[mine_count++] = s;
			}
		}
		if (!in.ok()) {
			return false;
		}
	}
	if (!from_server || team < 0 || team >= teams) {
		nprintf(("Network", "Ignoring debriefing information not from the server or for no team\n"));
		return false;
	}
	debrief_set_multi_clients(mine_count, mine);
	return true;
}
} // namespace

bool debrief_info_read(const ubyte* data, int len, int team, bool from_server)
{
	packet_reader in(data, len);
	return read_debrief_info(in, team, from_server);
}

void process_debrief_info(ubyte* data, header* hinfo)
{
	bool from_server = false;
	if (MULTIPLAYER_CLIENT) {
		const int index = find_player_index(hinfo->id);
		// The sender counts as the server only if it is a known player other than the local one
		// and carries the master flag; on a machine that is not a client this stays false.
		from_server = index >= 0 && &Net_players[index] != Net_player && (Net_players[index].flags & NETINFO_FLAG_AM_MASTER);
	}
	packet_reader in(data, hinfo);
	read_debrief_info(in, Net_player != nullptr ? Net_player->p_info.team : 0, from_server);
	in.finish(hinfo);
}

void debrief_rebuild_player_list()
{
	// The selected player is noted before the loop below overwrites the entries.
	const int keep = Multi_list_select >= 0 && Multi_list_select < Multi_list_size
	                     ? Multi_list[Multi_list_select].net_player_index
	                     : -1;
	Multi_list_size = 0;
	const int width = Debrief_list_coords[debrief_res()][2] - 16;
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		// A master that is not also the game host takes no part as a player and is not listed.
		if (!MULTI_CONNECTED(np) || ((np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST))) {
			continue;
		}
		debrief_multi_list_info& e = Multi_list[Multi_list_size++];
		e.net_player_index = i;
		e.rank_bitmap = -1;
		std::snprintf(e.callsign, sizeof(e.callsign), "%s", np.m_player != nullptr ? np.m_player->callsign : "");
		// The width is 16 less than the list's, matching the indent at which names are drawn.
		font::force_fit_string(e.callsign, sizeof(e.callsign) - 1, width);
	}
	// The selection follows its player; a player who left takes it with him.
	Multi_list_select = -1;
	// If the player in row 0 leaves while row 2 is selected, the selection moves to row 1.
	for (int i = 0; i < Multi_list_size; ++i) {
		if (Multi_list[i].net_player_index == keep) {
			Multi_list_select = i;
		}
	}
	Multi_list_offset = std::clamp(Multi_list_offset, 0, std::max(Multi_list_size - 1, 0));
}

void debrief_multi_list_init()
{
	Multi_list_size = 0;
	Multi_list_offset = 0;
	Multi_list_select = -1;
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	debrief_rebuild_player_list();
	if (Multi_list_size > 0) {
		// Statistics are shown at once, but no row is selected; the first draw then looks for the
		// local player.
		show_entry(0);
	}
}

void debrief_handle_player_drop()
{
	debrief_rebuild_player_list();
}

void debrief_multi_list_draw()
{
	if (Multi_list_size <= 0) {
		return;
	}
	if (Multi_list_select < 0) {
		// Row 0 is the fallback when the local player is not in the list.
		Multi_list_select = 0;
		for (int i = 0; i < Multi_list_size; ++i) {
			if (&Net_players[Multi_list[i].net_player_index] == Net_player) {
				Multi_list_select = i;
				show_entry(i);
			}
		}
	}
	const int* c = Debrief_list_coords[debrief_res()];
	const int fh = std::max(gr_get_font_height(), 1);
	// Only whole rows are drawn: a height of 101 with an 11 pixel font gives nine.
	for (int i = Multi_list_offset, y = 0; i < Multi_list_size && y + fh <= c[3]; ++i, y += fh) {
		const net_player& np = Net_players[Multi_list[i].net_player_index];
		const bool selected = i == Multi_list_select;
		if (np.flags & NETINFO_FLAG_GAME_HOST) {
			gr_set_color_fast(selected ? &Color_text_active_hi : &Color_bright);
		} else {
			gr_set_color_fast(selected ? &Color_text_active : &Color_text_normal);
		}
		char text[40];
		std::snprintf(text, sizeof(text), "%s%s", Multi_list[i].callsign, pure_observer(np) ? XSTR("(O)", 438) : "");
		gr_string(c[0] + 16, c[1] + y, text, GR_RESIZE_MENU);
	}
}

void debrief_multi_list_scroll_up()
{
	if (Multi_list_offset > 0) {
		--Multi_list_offset;
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void debrief_multi_list_scroll_down()
{
	const int fit = Debrief_multi_list_team_max_display[debrief_res()];
	// Scrolling stops once the last row is in reach: with 12 players and 9 rows the offset goes no
	// higher than 3.
	if (Multi_list_size >= fit && Multi_list_offset + fit < Multi_list_size) {
		++Multi_list_offset;
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void debrief_kick_selected_player()
{
	if (Multi_list_select < 0 || Multi_list_select >= Multi_list_size) {
		return;
	}
	Assertion(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST),
	          "Net_player->flags & NETINFO_FLAG_GAME_HOST");
	// Repeats the assertion's test so that the host-only rule also holds where assertions are
	// compiled out.
	if (Net_player == nullptr || !(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		return;
	}
	multi_kick_player(Multi_list[Multi_list_select].net_player_index, 1, 0);
}

void debrief_assemble_optional_mission_popup_text(char* buffer, size_t size, const char* mission_loop_desc)
{
	Assertion(buffer != nullptr, "buffer != NULL");
	if (buffer == nullptr || size == 0) {
		return;
	}
	const char* desc = mission_loop_desc;
	if (desc == nullptr || desc[0] == '\0') {
		desc = XSTR("<No Mission Loop Description Available>", 1490);
		mprintf(("No mission loop description available\n"));
	}
	// The question comes last, so a buffer too small for both cuts the question first.
	std::snprintf(buffer, size, "%s%s", desc, XSTR("\n\n\nDo you want to play the optional mission?", 1491));
}
