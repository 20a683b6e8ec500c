/*
 * Gives callers fixed answers for pausing, respawning, object updates and lag display through
 * empty bodies, constant returns or a noted call. The checksum, the indexed subsystem lookup and
 * the interpolation records do real work, and none of them depends on the others.
 */
#include "network/multi.h"
#include "network/cvnet2.h"
#include "network/multi_pause.h"
#include "network/multi_respawn.h"
#include "globalincs/least_calls.h"
#include "network/multiutil.h"
#include "network/multimsgs_game.h"

#include "globalincs/least_calls.h"

#include "object/object.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "ship/ship.h"

int Multi_pause_status = 0;

int multi_options_std_framecap()
{
	return 0;
}
void multi_send_anti_timeout_ping() {}
void multi_pause_do_frame() {}
void multi_do_client_warp(float) {}
bool multi_ignore_controls(int)
{
	return false;
}
void multi_respawn_normal() {}
void multi_respawn_observer() {}
void multi_respawn_check(object*)
{
	LEAST_CALL();
}
void multi_respawn_player_leave(net_player*)
{
	LEAST_CALL();
}
void multi_untag_player_ships()
{
	LEAST_CALL();
}
void multi_pause_server_eval_request(net_player*, int)
{
	LEAST_CALL();
}

void multi_oo_send_changed_object(object*)
{
	LEAST_CALL();
}

bool multi_oo_is_interp_object(object*)
{
	return false;
}

void interpolate_main_helper(int, vec3d*, matrix*, physics_info*, vec3d*, matrix*, vec3d*, bool) {}

void multi_ship_record_update_all() {}

oo_interp_record* multi_oo_interp_record(int objnum)
{
	// One record per object number lives for the whole run and is not cleared here, so an object
	// that reuses a number finds the record its predecessor left.
	static oo_interp_record records[MAX_OBJECTS];
	return objnum >= 0 && objnum < MAX_OBJECTS ? &records[objnum] : nullptr;
}

bool multi_ship_record_get_rollback_wep_mode()
{
	return false;
}

ushort netmisc_calc_checksum(const void* vptr, int len)
{
	const auto* bytes = static_cast<const ubyte*>(vptr);
	// sum1 adds up the bytes and sum2 adds up the successive sum1 values, which makes the result
	// depend on byte order. Bytes 1 and 2 give sum1 1 then 3 and sum2 1 then 4, so 0x0304. Modulo
	// 255 keeps each sum within its own byte of the result.
	int sum1 = 0;
	int sum2 = 0;
	for (int i = 0; i < len; ++i) {
		sum1 = (sum1 + bytes[i]) % 255;
		sum2 = (sum2 + sum1) % 255;
	}
	return static_cast<ushort>((sum1 << 8) | sum2);
}

ship_subsys* multi_get_indexed_subsys(ship* shipp, int index)
{
	// The null test has to stay first, since the count is taken from the ship; a bad index is
	// logged and gives null, which callers must expect.
	if (shipp == nullptr || index < 0 || index >= ship_get_num_subsys(shipp)) {
		mprintf(("Multi: no subsystem %d on %s\n", index, shipp != nullptr ? shipp->ship_name : "a missing ship"));
		return nullptr;
	}
	return ship_get_indexed_subsys(shipp, index);
}

void multi_respawn_build_points()
{
	least_calls::note("multi_respawn_build_points");
}


// Least form until the chat box and the in-mission message text land: the line goes to the log.
void multi_display_chat_msg(const char* msg, int player_index, int add_id)
{
	nprintf(("Network", "Chat line (player %d, id %d): %s\n", player_index, add_id, msg != nullptr ? msg : ""));
}

// Least form until the join screen's game list lands: the announcement goes to the log.
void multi_update_active_games(active_game* ag)
{
	nprintf(("Network", "Game \"%s\" announced with %d players\n", ag->name, ag->num_players));
}

int multi_query_lag_status()
{
	return -1;
}
bool multi_show_ingame_ping()
{
	return true;
}
int multi_voice_status()
{
	return 0;
}
bool multi_msg_message_text(char*)
{
	return false;
}
