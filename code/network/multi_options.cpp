/*
 * Carries the host's game settings and each player's own network settings between machines in
 * OPTIONS_UPDATE packets, and loads multi.cfg into Multi_options_g. The senders write a subtype
 * byte and then its fields; multi_options_process_packet reads them back in the same order, so a
 * writer and its reader must change together. A received update is read in full before the
 * sender's right to make it is checked, and only then stored in Netgame or in the sending player's
 * record. The config reader splits each line into key and value and offers it to the standalone
 * table first, then to the common one.
 */
#include "network/multi_options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/stand_gui.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "utils/unicode.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "vantor2/vantor2.h"

multi_global_options Multi_options_g;

namespace {

// The order and width of these writes are the wire format, with no tags or lengths between fields,
// so read_server_options must mirror any change.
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
	// One statement per field keeps the reads in wire order.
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
	// A host that is not the master sends a single copy to the server, which relays it to the
	// other players.
	if (MULTIPLAYER_MASTER) {
		multi_io_send_to_all_reliable(p.data(), p.size());
	} else {
		multi_io_send_reliable(Net_player, p.data(), p.size());
	}
}

void multi_options_update_local()
{
	// Only the master stores this update on receipt, so it has nobody to send its own to.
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
	// The password or rank follows only for the modes that use it; the receiver branches on the
	// mode it has just read to stay in step.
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
	// One string serves both cases; the byte before it tells the receiver whether it names a
	// campaign or a mission.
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
		// The relay further down takes its length from hinfo->bytes_processed, so finish has to
		// come first. A false result drops the update before any of it is stored.
		if (!in.finish(hinfo)) {
			return;
		}
		if (!from_host) {
			nprintf(("Network", "Ignoring game settings from a player who is not the host\n"));
			return;
		}
		Netgame.options = o;
		// Voice switched off in a standalone server's own configuration stays off there, whatever
		// the host asks for.
		if (standalone() && !Multi_options_g.std_voice) {
			Netgame.options.flags |= MSO_FLAG_NO_VOICE;
		}
		// A level of 5 or more leaves Game_skill_level as it was.
		if (o.skill_level < 5) {
			Game_skill_level = o.skill_level;
		}
		if (standalone() && !(Game_mode & GM_CAMPAIGN_MODE)) {
			Netgame.respawn = o.respawn;
		}
		// The flag is a one-time request: it flips the closed state, so a second one undoes the
		// first, and is then cleared from the stored options. The relay below passes on the
		// original bytes, so clients still see the flag and flip their own state.
		if (Netgame.options.flags & MSO_FLAG_TOGGLE_CLOSED) {
			Netgame.flags ^= NETGAME_FLAG_TEMP_CLOSED;
			Netgame.options.flags &= ~MSO_FLAG_TOGGLE_CLOSED;
		}
		// Only a standalone server relays, because its host is another machine; a host that is
		// itself the master has already sent to everyone. The sender is left out since the
		// settings came from it.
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
		// Limits the requested level to the range 0 to Cmdline_objupd: with a limit of 2, a
		// request for 5 becomes 2 and one for -3 becomes 0. No host check is needed, as a player
		// changes only its own record.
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
		// Everything is read into locals first, so a malformed packet or a sender without the
		// right leaves Netgame untouched.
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
			// The mission file is examined for its player limit only when the name changes, so the
			// comparison must come before the copy. An empty name sets max_players to -1.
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

// ---- Defaults and "multi.cfg" -------------------------------------------------------------------

char Multi_options_proxy[512] = {};
ushort Multi_options_proxy_port = 0;
char Multi_vt_tracker_channel[255] = {};

void multi_options_set_netgame_defaults(multi_server_options* options)
{
	*options = multi_server_options();
	options->squad_set = 2;
	options->endgame_set = 3;
	options->flags = MSO_FLAG_INGAME_XFER | MSO_FLAG_ACCEPT_PIX;
	options->respawn = 2;
	options->max_observers = 2;
	options->skill_level = 2;
	options->voice_qos = 10;
	options->voice_token_wait = 2000;
	options->voice_record_time = 5000;
	// In fixed point 65536 is one second, so this is -1.
	options->mission_time_limit = -65536;
	options->kill_limit = 9999;
}

void multi_options_set_local_defaults(multi_local_options* options)
{
	options->flags = MLO_FLAG_ACCEPT_PIX | MLO_FLAG_LOCAL_BROADCAST;
	options->obj_update_level = Default_multi_object_update_level;
}

namespace {

void copy_text(char* out, size_t capacity, const char* value)
{
	// Cuts a long value to fit and still terminates it; the "%s" keeps percent signs in the value
	// from being read as formats.
	std::snprintf(out, capacity, "%s", value);
}

bool read_int(const char* value, long* out)
{
	char* end = nullptr;
	*out = std::strtol(value, &end, 10);
	// True when at least one digit was read; text after the number is ignored, so "30fps" gives
	// 30, while "abc" and an empty value fail.
	return end != value;
}

// One line of the file: false when its key is not one of this table's.
bool standalone_key(const char* key, const char* value)
{
	// A known key with an empty or out-of-range value still returns true: the setting keeps its
	// earlier value and the line is not offered to common_key.
	multi_global_options& g = Multi_options_g;
	long n = 0;
	if (!stricmp(key, "+kvn")) {
		g.kvn = true;
		g.protocol = 1;
		// The key alone is enough to switch kvn on; without a value the channel stays as it was.
		if (value[0] != '\0') {
			copy_text(Multi_vt_tracker_channel, sizeof Multi_vt_tracker_channel, value);
		}
	} else if (!stricmp(key, "+name")) {
		if (value[0] != '\0') {
			copy_text(g.std_pname, sizeof g.std_pname, value);
		}
	} else if (!stricmp(key, "+no_voice")) {
		g.std_voice = 0;
	} else if (!stricmp(key, "+max_players")) {
		if (read_int(value, &n) && n >= 1 && n <= MAX_PLAYERS) {
			g.std_max_players = static_cast<int>(n);
		}
	} else if (!stricmp(key, "+ban")) {
		if (value[0] != '\0') {
			std_add_ban(value);
		}
	} else if (!stricmp(key, "+passwd")) {
		if (value[0] != '\0') {
			copy_text(g.std_passwd, sizeof g.std_passwd, value);
		}
	} else if (!stricmp(key, "+low_update")) {
		// These four keys set the same field, so the last one in the file wins.
		g.std_datarate = 0;
	} else if (!stricmp(key, "+med_update")) {
		g.std_datarate = 1;
	} else if (!stricmp(key, "+high_update")) {
		g.std_datarate = 2;
	} else if (!stricmp(key, "+lan_update")) {
		g.std_datarate = 3;
	} else if (!stricmp(key, "+webui_root")) {
		if (value[0] != '\0') {
			g.webuiRootDirectory = value;
		}
	} else if (!stricmp(key, "+webapi_username")) {
		if (value[0] != '\0') {
			g.webapiUsername = value;
		}
	} else if (!stricmp(key, "+webapi_password")) {
		if (value[0] != '\0') {
			g.webapiPassword = value;
		}
	} else if (!stricmp(key, "+webapi_server_port")) {
		// Only 1024 to 65535 is stored. "abc", 0 and 70000 are refused here, 80 in the next
		// branch, and webapiPort then keeps its value.
		if (!read_int(value, &n) || n < 1 || n > 65535) {
			mprintf(("ERROR: Invalid or out of range webapi_server_port '%s' specified in multi.cfg, must be integer "
			         "between 1024 and %i.\n",
			         value, 65535));
		} else if (n < 1024) {
			mprintf(("ERROR: webapi_server_port '%ld' in multi.cfg is too low, must be between 1024 and %d.\n", n,
			         65535));
		} else {
			mprintf(("Using webapi_server_port '%ld' from multi.cfg.\n", n));
			g.webapiPort = static_cast<ushort>(n);
		}
	} else if (!stricmp(key, "+fps_cap")) {
		if (read_int(value, &n) && n >= 15 && n <= 120) {
			g.std_framecap = static_cast<int>(n);
		}
	} else if (!stricmp(key, "+rollback_disabled")) {
		g.std_rollback = false;
	} else {
		return false;
	}
	return true;
}

// Handles the keys that apply to every machine. Unknown keys are ignored silently, and so are the
// standalone keys when this is not a standalone server.
void common_key(const char* key, const char* value)
{
	multi_global_options& g = Multi_options_g;
	struct text_key {
		const char* key;
		char* field;
	};
	const text_key texts[] = {
	    {"+user_server", g.user_tracker_ip}, {"+game_server", g.game_tracker_ip}, {"+chat_server", g.kvn_ip},
	    {"+rank_url", g.kvn_rank_url},       {"+create_url", g.kvn_create_url},   {"+verify_url", g.kvn_verify_url},
	    {"+banner_url", g.kvn_banner_url},
	};
	for (const text_key& t : texts) {
		if (!stricmp(key, t.key)) {
			if (value[0] != '\0') {
				// The table holds bare pointers, so the size is fixed here: a field added to it
				// needs room for 256 bytes.
				copy_text(t.field, 256, value);
			}
			return;
		}
	}
	long n = 0;
	if (!stricmp(key, "+datarate")) {
		if (read_int(value, &n) && n >= 4000) {
			g.datarate_cap = static_cast<int>(n);
		}
	} else if (!stricmp(key, "+http_proxy")) {
		if (value[0] == '\0') {
			return;
		}
		// Splits at the first colon: "myproxy:3128" gives the host "myproxy" and port 3128. A
		// value without a colon clears the proxy host.
		const char* colon = std::strchr(value, ':');
		if (colon == nullptr) {
			Multi_options_proxy[0] = '\0';
			return;
		}
		const size_t host_len = std::min(static_cast<size_t>(colon - value), sizeof Multi_options_proxy - 1);
		std::memcpy(Multi_options_proxy, value, host_len);
		Multi_options_proxy[host_len] = '\0';
		Multi_options_proxy_port = static_cast<ushort>(std::atoi(colon + 1));
	}
}

// Works in place and returns a pointer into the same buffer, so the result lives only as long as
// the line. The trailing pass also removes the line break.
char* trim(char* text)
{
	while (*text == ' ' || *text == '\t') {
		++text;
	}
	char* end = text + std::strlen(text);
	// The cast matters because isspace is undefined for negative char values, which bytes above
	// 127 can be.
	while (end > text && std::isspace(static_cast<unsigned char>(end[-1]))) {
		*--end = '\0';
	}
	return text;
}

} // namespace

void multi_options_read_config()
{
	Multi_options_g = multi_global_options();
	// A ForcePort of 0 counts as not set and leaves the default port.
	if (Cmdline_network_port >= 0) {
		Multi_options_g.port = static_cast<ushort>(Cmdline_network_port);
	} else if (const unsigned int forced = os_config_read_uint(nullptr, "ForcePort", 0); forced != 0) {
		Multi_options_g.port = static_cast<ushort>(forced);
	}
	Multi_options_g.log = Cmdline_multi_log ? 1 : 0;

	CFILE* in = cfopen("multi.cfg", "rt", CF_TYPE_DATA);
	if (in == nullptr) {
		nprintf(("Network", "Failed to open network config file, using default settings\n"));
	} else {
		Multi_cfg_missing = false;
		const bool standalone = Is_standalone != 0;
		// A negative result skips the lines but still reaches cfclose.
		if (util::check_encoding_and_skip_bom(in, "multi.cfg", nullptr, true) >= 0) {
			char line[512];
			while (cfgets(line, sizeof line, in) != nullptr) {
				char* key = trim(line);
				if (*key == '\0') {
					continue;
				}
				// Cuts the line at the first blank: "+name My Server" gives the key "+name" and
				// the value "My Server". Without a value the pointer rests on the terminator, so
				// the key handlers get an empty string, not null.
				char* value = key;
				while (*value != '\0' && *value != ' ' && *value != '\t') {
					++value;
				}
				if (*value != '\0') {
					*value++ = '\0';
				}
				value = trim(value);
				if (standalone && standalone_key(key, value)) {
					continue;
				}
				common_key(key, value);
			}
		}
		cfclose(in);
	}
	// Runs even when the file could not be opened, so the standalone server then receives the
	// defaults.
	if (Is_standalone) {
		std_configLoaded(&Multi_options_g);
	}
}
