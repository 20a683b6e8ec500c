#include "network/multi_options.h"

#include <cstring>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "vantor2/vantor2.h"

multi_global_options Multi_options_g;

namespace {

void write_server_options(packet_writer& p, const multi_server_options& o)
{
	p.u8(o.squad_set);
	p.u8(o.endgame_set);
	p.i32(o.flags);
	p.u32(o.respawn);
	p.u8(o.max_observers);
	p.u8(o.skill_level);
	p.u8(o.voice_qos);
	p.i32(o.voice_token_wait);
	p.i32(o.voice_record_time);
	p.i32(o.mission_time_limit);
	p.i32(o.kill_limit);
}

multi_server_options read_server_options(packet_reader& in)
{
	multi_server_options o;
	o.squad_set = in.u8();
	o.endgame_set = in.u8();
	o.flags = in.i32();
	o.respawn = in.u32();
	o.max_observers = in.u8();
	o.skill_level = in.u8();
	o.voice_qos = in.u8();
	o.voice_token_wait = in.i32();
	o.voice_record_time = in.i32();
	o.mission_time_limit = in.i32();
	o.kill_limit = in.i32();
	return o;
}

bool standalone()
{
	return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

} // namespace

void multi_options_update_netgame()
{
	if (!(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		return;
	}
	packet_writer p(OPTIONS_UPDATE);
	p.u8(OPTIONS_UPDATE_SERVER);
	write_server_options(p, Netgame.options);
	if (MULTIPLAYER_MASTER) {
		multi_io_send_to_all_reliable(p.data(), p.size());
	} else {
		multi_io_send_reliable(Net_player, p.data(), p.size());
	}
}

void multi_options_update_local()
{
	if (MULTIPLAYER_MASTER) {
		return;
	}
	packet_writer p(OPTIONS_UPDATE);
	p.u8(OPTIONS_UPDATE_LOCAL);
	p.i32(Net_player->p_info.options.flags);
	p.i32(Net_player->p_info.options.obj_update_level);
	multi_io_send_reliable(Net_player, p.data(), p.size());
}

void multi_options_update_start_game(netgame_info* ng)
{
	if (MULTIPLAYER_MASTER || !(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		return;
	}
	packet_writer p(OPTIONS_UPDATE);
	p.u8(OPTIONS_UPDATE_START_GAME);
	p.string(ng->name);
	p.i32(ng->mode);
	p.i32(ng->security);
	if (ng->mode == NETGAME_MODE_PASSWORD) {
		p.string(ng->passwd);
	} else if (ng->mode == NETGAME_MODE_RANK_ABOVE || ng->mode == NETGAME_MODE_RANK_BELOW) {
		p.i32(ng->rank_base);
	}
	multi_io_send_reliable(Net_player, p.data(), p.size());
}

void multi_options_update_mission(netgame_info* ng, int campaign_mode)
{
	if (MULTIPLAYER_MASTER || !(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		return;
	}
	packet_writer p(OPTIONS_UPDATE);
	p.u8(OPTIONS_UPDATE_MISSION);
	p.i32(ng->type_flags);
	p.u32(ng->respawn);
	p.u8(campaign_mode ? 1 : 0);
	p.string(campaign_mode ? ng->campaign_name : ng->mission_name);
	multi_io_send_reliable(Net_player, p.data(), p.size());
}

void multi_options_process_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int sender = find_player_index(hinfo->id);
	if (sender < 0) {
		nprintf(("Network", "Received packet from unknown player!\n"));
		in.finish(hinfo);
		return;
	}
	net_player& from = Net_players[sender];
	// Game settings come from the host alone; on a client, from its server, which relays them.
	const bool from_host = MULTIPLAYER_MASTER ? (from.flags & NETINFO_FLAG_GAME_HOST) != 0
	                                          : (from.flags & NETINFO_FLAG_AM_MASTER) != 0;
	const int code = in.u8();
	switch (code) {
	case OPTIONS_UPDATE_SERVER: {
		const multi_server_options o = read_server_options(in);
		if (!in.finish(hinfo)) {
			return;
		}
		if (!from_host) {
			nprintf(("Network", "Ignoring game settings from a player who is not the host\n"));
			return;
		}
		Netgame.options = o;
		if (standalone() && !Multi_options_g.std_voice) {
			Netgame.options.flags |= MSO_FLAG_NO_VOICE;
		}
		if (o.skill_level < 5) {
			Game_skill_level = o.skill_level;
		}
		if (standalone() && !(Game_mode & GM_CAMPAIGN_MODE)) {
			Netgame.respawn = o.respawn;
		}
		if (Netgame.options.flags & MSO_FLAG_TOGGLE_CLOSED) {
			Netgame.flags ^= NETGAME_FLAG_TEMP_CLOSED;
			Netgame.options.flags &= ~MSO_FLAG_TOGGLE_CLOSED;
		}
		if (standalone()) {
			for (net_player& np : Net_players) {
				if (MULTI_CONNECTED(np) && &np != Net_player && &np != &from) {
					multi_io_send_reliable(&np, data, hinfo->bytes_processed);
				}
			}
		}
		return;
	}
	case OPTIONS_UPDATE_LOCAL: {
		multi_local_options o;
		o.flags = in.i32();
		o.obj_update_level = in.i32();
		if (!in.finish(hinfo) || !MULTIPLAYER_MASTER) {
			return;
		}
		if (o.obj_update_level < 0) {
			o.obj_update_level = 0;
		}
		if (o.obj_update_level > Cmdline_objupd) {
			o.obj_update_level = Cmdline_objupd;
		}
		from.p_info.options = o;
		return;
	}
	case OPTIONS_UPDATE_START_GAME: {
		char name[MAX_GAMENAME_LEN + 1];
		in.string(name, sizeof name);
		const int mode = in.i32();
		const int security = in.i32();
		char passwd[MAX_PASSWD_LEN + 1] = {};
		int rank_base = 0;
		if (mode == NETGAME_MODE_PASSWORD) {
			in.string(passwd, sizeof passwd);
		} else if (mode == NETGAME_MODE_RANK_ABOVE || mode == NETGAME_MODE_RANK_BELOW) {
			rank_base = in.i32();
		}
		if (!in.finish(hinfo) || !standalone() || !from_host) {
			return;
		}
		std::strcpy(Netgame.name, name);
		Netgame.mode = mode;
		Netgame.security = security;
		if (mode == NETGAME_MODE_PASSWORD) {
			std::strcpy(Netgame.passwd, passwd);
		} else if (mode == NETGAME_MODE_RANK_ABOVE || mode == NETGAME_MODE_RANK_BELOW) {
			Netgame.rank_base = rank_base;
		}
		return;
	}
	case OPTIONS_UPDATE_MISSION: {
		const int type_flags = in.i32();
		const uint respawn = in.u32();
		const int campaign = in.u8();
		char name[MAX_GAMENAME_LEN + 1];
		in.string(name, sizeof name);
		if (!in.finish(hinfo) || !standalone() || !from_host) {
			return;
		}
		if ((type_flags & NETGAME_TYPE_WINGLADDER) && !(Netgame.type_flags & NETGAME_TYPE_WINGLADDER)) {
			nprintf(("Network", "STANDALONE TURNED ON WINGLADDER!!\n"));
		}
		Netgame.type_flags = type_flags;
		Netgame.respawn = respawn;
		if (campaign) {
			std::strcpy(Netgame.campaign_name, name);
			Netgame.campaign_mode = 1;
		} else {
			if (std::strcmp(name, Netgame.mission_name) != 0) {
				Netgame.max_players = name[0] != '\0' ? mission_parse_get_multi_mission_info(name) : -1;
				std::strcpy(Netgame.mission_name, name);
				std::strncpy(Game_current_mission_filename, name, sizeof Game_current_mission_filename - 1);
			}
			Netgame.campaign_mode = 0;
		}
		return;
	}
	default:
		in.finish(hinfo);
		return;
	}
}
