/*
 * Starts the game's subsystems in order of dependency: random seeds, logging, the file system,
 * options and language, then sound, graphics, fonts, the data tables and scripting. game_init
 * drives this and hands the long run of table reads to game_init_tables. Along the way it records
 * in global flags whether two tables match known checksums, which game_hacked_data later reports,
 * and fills the tracker login buffers from the configuration. A standalone server takes the same
 * path but skips the joystick, sound, window and cursor loading steps. A failure of the file
 * system or of graphics ends the process.
 */
#include <SDL.h>
#include <imgui.h>
#include <unistd.h>

#include <cstring>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "anim/animplay.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cfile/mod_bootstrap.h"
#include "cheats_table/cheats_table.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "cutscene/cutscenes.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudparse.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "io/cursor.h"
#include "io/joy.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "libs/discord/discord.h"
#include "libs/ffmpeg/FFmpeg.h"
#include "lighting/lighting_profiles.h"
#include "localization/localize.h"
#include "math/curve.h"
#include "menuui/barracks.h"
#include "menuui/mainhallmenu.h"
#include "menuui/playermenu.h"
#include "menuui/techmenu.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/animation/modelanimation.h"
#include "nebula/neb.h"
#include "nebula/neblightning.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/stand_gui.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "options/OptionsManager.h"
#include "options/default_settings_table.h"
#include "osapi/osapi.h"
#include "osapi/oscredentials.h"
#include "osapi/ossecret.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "parse/encrypt.h"
#include "parse/generic_log.h"
#include "parse/sexp.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "pilotfile/pilotfile.h"
#include "pilotfile/pilotfile_convert.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "prop/prop.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "tqxui/tqxui.h"
#include "tracing/tracing.h"
#include "utils/Random.h"
#include "utils/RandomRange.h"
#include "utils/threading.h"
#include "vantor2/gr_sdl.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/muzzleflash.h"
#include "weapon/weapon.h"

// Both table flags start at 0, so the data counts as changed until the verify functions have set
// them to 1.
int Game_ships_tbl_valid = 0;
int Game_weapons_tbl_valid = 0;
int Use_low_mem = 0;
int Use_fullscreen_at_startup = 0;
// Turns true once the script system's init functions have run, just before the OnGameInit hook.
bool Scripting_game_init_run = false;

namespace {

// Checksums of the released tables; any other content marks the data as changed.
const uint Known_ships_tbl_checksum = 0x5a1c0b7eu;
const uint Known_weapons_tbl_checksum = 0x3e9d42c1u;

// Whether the file exists and its whole-file checksum is the known one.
int table_checksum_matches(const char* filename, uint known)
{
	CFILE* cf = cfopen(filename, "rb", CF_TYPE_ANY);
	// A file that cannot be opened gives 0, the same answer as a file with other content.
	if (cf == nullptr) {
		return 0;
	}
	uint checksum = 0;
	cf_chksum_long(cf, &checksum);
	cfclose(cf);
	return checksum == known ? 1 : 0;
}

// The login and password are kept sealed in the configuration; one stored in the clear by an
// earlier version is sealed in its place, as is a password left in the older credential file.
bool read_sealed_tracker_value(const char* key, TQX_string& value)
{
	const char* stored = os_config_read_string("KVN", key, nullptr);
	// A sealed entry settles the matter: if it cannot be opened the result is a failure, with no
	// fallback to the credential file.
	if (stored != nullptr && os_secret_is_sealed(stored)) {
		return os_secret_open(stored, value);
	}
	bool found = stored != nullptr;
	bool from_credentials = false;
	if (found) {
		value = stored;
	} else if (std::strcmp(key, "Password") == 0) {
		// The older credential file is asked for the password alone; a missing login is simply not
		// found.
		found = from_credentials = os_credentials_get("KVN", "Password", value);
	}
	// An empty value is not sealed but can still be returned as found, so the caller has to test
	// for emptiness itself.
	if (found && !value.empty()) {
		const TQX_string sealed = os_secret_seal(value);
		// If sealing gives nothing, the stored entry stays as it was and the next start tries
		// again. The old credential is blanked only in this branch, where a sealed copy exists to
		// replace it.
		if (!sealed.empty()) {
			os_config_write_string("KVN", key, sealed.c_str());
			if (from_credentials) {
				os_credentials_set("KVN", "Password", "");
			}
		}
	}
	return found;
}

// Copies a plain setting into a fixed buffer, cut to size - 1 characters: a 32-byte buffer keeps
// at most 31. The size must be at least 1, because size - 1 would wrap around for 0. A missing key
// leaves an empty string and logs the given message.
void read_tracker_value(const char* key, char* buffer, size_t size, const char* missing_message)
{
	const char* value = os_config_read_string("KVN", key, nullptr);
	if (value == nullptr) {
		buffer[0] = '\0';
		nprintf(("Network", "%s", missing_message));
		return;
	}
	strncpy(buffer, value, size - 1);
	// strncpy writes no terminator when the value fills the space, so one is added here.
	buffer[size - 1] = '\0';
}

// Does the same for a sealed setting by way of read_sealed_tracker_value, except that an empty
// value also counts as missing and logs the message.
void read_tracker_secret(const char* key, char* buffer, size_t size, const char* missing_message)
{
	TQX_string value;
	if (!read_sealed_tracker_value(key, value) || value.empty()) {
		buffer[0] = '\0';
		nprintf(("Network", "%s", missing_message));
		return;
	}
	strncpy(buffer, value.c_str(), size - 1);
	buffer[size - 1] = '\0';
}

// The table-driven subsystems; several tables refer to ones read before them.
void game_init_tables()
{
	curves_init();
	particle::ParticleManager::init();
	// The sound table is parsed twice, once before iff_init and species_init and once after them,
	// with the flag telling the passes apart.
	gamesnd_parse_soundstbl(true);
	iff_init();
	species_init();
	gamesnd_parse_soundstbl(false);
	brief_icons_init();
	hud_init_comm_orders();
	control_config_common_init();
	rank_init();
	traitor_init();
	medals_init();
	cutscene_init();
	key_init();
	mouse_init();
	gameseq_init();
	multi_init();
	// The log has to be open before its first line is written below.
	logfile_init(LOGFILE_EVENT_LOG);
	log_string(LOGFILE_EVENT_LOG, "VT2_Open Mission Log - Opened \n\n", 1);
	if (!Is_standalone) {
		io::joystick::init(false);
	}
	player_controls_init();
	model_init();
	virtual_qmf_init();
	event_music_init();
	alpha_colors_init();
	decals::initialize();
	fireball_parse_tbl();
	animation::ModelAnimationParseHelper::parseTables();
	sexp_startup();
	obj_init();
	collide_init();
	mflash_game_init();
	armor_init();
	ai_init();
	ai_profiles_init();
	weapon_init();
	glowpoint_init();
	ship_init();
	prop_init();
	player_init();
	mission_campaign_init();
	anim_init();
	context_help_init();
	techroom_intel_init();
	hud_positions_init();
	cvnet_init(Multi_options_g.port);
	asteroid_init();
	mission_brief_common_init();
	neb2_init();
	nebl_init();
	stars_init();
	ssm_init();
	player_tips_init();
	beam_init();
	cheat_table_init();
	lighting_profiles::load_profiles();
	pilot_load_pic_list();
	pilot_load_squad_pic_list();
}

} // namespace

// Picks the built-in language whose checksum equals that of the first font file and returns its
// index in Lcl_builtin_languages. The result -1 means no choice was made: a language is already
// configured, the font cannot be opened, or no entry matches. It reads both configuration and
// files, so game_init calls it after os_init and cfile_init.
int detect_lang()
{
	if (os_config_has_value(nullptr, "Language")) {
		return -1;
	}
	const char* first_font = font_stuff_first();
	CFILE* cf = (first_font != nullptr && *first_font != '\0') ? cfopen(first_font, "rb", CF_TYPE_ANY) : nullptr;
	if (cf == nullptr) {
		return -1;
	}
	uint checksum = 0;
	cf_chksum_long(cf, &checksum);
	cfclose(cf);
	for (int i = 0; i < static_cast<int>(std::size(Lcl_builtin_languages)); ++i) {
		// The cast brings both checksums to the same unsigned type, so a value with its top bit
		// set still compares equal.
		if (static_cast<uint>(Lcl_builtin_languages[i].checksum) == checksum) {
			mprintf(("AutoLang: Language auto-detection successful...\n"));
			return i;
		}
	}
	mprintf(("ERROR: Unknown Language Checksum: %i\n", static_cast<int>(checksum)));
	mprintf(("Using default language settings...\n"));
	return -1;
}

void verify_ships_tbl()
{
	Game_ships_tbl_valid = table_checksum_matches("ships.tbl", Known_ships_tbl_checksum);
}

void verify_weapons_tbl()
{
	Game_weapons_tbl_valid = table_checksum_matches("weapons.tbl", Known_weapons_tbl_checksum);
}

// In a multiplayer game with kvn set, the tracker's check supplies the answer. Otherwise a single
// table that does not match is enough for true, so both verify functions must have run first.
bool game_hacked_data()
{
	if ((Game_mode & GM_MULTIPLAYER) && Multi_options_g.kvn) {
		return multi_vt_tracker_validate_game_data();
	}
	return !Game_ships_tbl_valid || !Game_weapons_tbl_valid;
}

void game_init()
{
	Game_current_mission_filename[0] = '\0';
	// Tables draw from both generators as they are read (table ranges seed their engines from this
	// thread's seeder), so a given "-seed" must reach them before any table does.
	if (Cmdline_reuse_rng_seed) {
		util::Random::seed(Cmdline_rng_seed);
		util::seeder().seed(Cmdline_rng_seed);
	} else {
		// Without a given seed, util::Random starts from the clock in whole seconds, so two starts
		// within the same second get the same seed.
		util::Random::seed(static_cast<unsigned int>(time(nullptr)));
	}
	// An existing context is kept. One has to be there before gr_init_imgui_font runs further
	// down.
	if (ImGui::GetCurrentContext() == nullptr) {
		ImGui::CreateContext();
	}
	Framerate_delay = 0;

	load_filter_info();
	encrypt_init();
	timer_init();
	outwnd_init();

	if (Is_standalone) {
		nprintf(("Network", "Standalone running\n"));
	}
	mprintf(("Platform: %s\n", SDL_GetPlatform()));
	mprintf(("CPU: %s, %d logical cores\n", get_cpu_type(), SDL_GetCPUCount()));
	mprintf(("Memory: %d MiB\n", SDL_GetSystemRAM()));
	mprintf(("Build: %s, %zu-bit, %s-endian\n", get_exe_name(nullptr), sizeof(void*) * 8, "little"));
	mod_bootstrap_log();

	os_init(Osreg_class_name, Window_title.empty() ? Osreg_title : Window_title.c_str(), Osreg_app_name);
	threading::init_task_pool();
	mprintf(("Vantor Open version: %s\n", vantor2_version_string()));
	cmdline_debug_print_cmdline();

	char cwd[256] = {};
	// The size passed leaves the last byte of the zeroed buffer untouched, and a failed call is
	// turned into an empty path.
	if (getcwd(cwd, sizeof(cwd) - 1) == nullptr) {
		cwd[0] = '\0';
	}
	const TQX_string exe_path = TQX_string(cwd) + "/vt2.exe";
	const int cfile_start = timer_get_milliseconds();
	// Later steps read their data through this file layer, so a failure here ends the run at once.
	if (cfile_init(exe_path.c_str(), nullptr) != 0) {
		exit(1);
	}
	const int cfile_time = timer_get_milliseconds() - cfile_start;

	mod_table_init();
	if (Using_in_game_options) {
		default_settings_init();
	}

	auto* options = options::OptionsManager::instance();
	const unsigned int max_fps = os_config_read_uint(nullptr, "MaxFPS", 0);
	// Just 15 to 120 counts: 60 sets the cap, while the default 0 or a value of 240 leaves it
	// alone. With in-game options on, an existing override of the same option wins over this
	// setting.
	if (max_fps >= 15 && max_fps <= 120) {
		if (!Using_in_game_options || !options->isOverridden("Graphics.FramerateCap")) {
			Framerate_cap = static_cast<int>(max_fps);
		}
	}
	if (Using_in_game_options) {
		options->loadInitialValues();
	}

	lcl_init(detect_lang());
	lcl_xstr_init();

	if (Cmdline_no_transcode_cache) {
		tex_cache_disable_option();
	}

	if (Is_standalone) {
		// A server overrides the graphics and sound switches given on the command line. The block
		// has to come before the frame cap test below, which must see Cmdline_NoFPSCap already
		// cleared.
		Cmdline_spec = Cmdline_glow = Cmdline_env = Cmdline_height = Cmdline_normal = 0;
		Cmdline_voice_recognition = 0;
		Cmdline_vantor_no_sound = 1;
		Cmdline_vantor_no_music = 1;
		Cmdline_NoFPSCap = 0;
		Cmdline_load_all_weapons = 0;
		Use_3D_shockwaves = false;
		options->set_ingame_binary_option("Graphics.3DShockwaves", false);
		std_init_standalone();
	}

	if (Cmdline_NoFPSCap) {
		options->setOverride("Graphics.FramerateCap", std::to_string(Framerate_cap), "-no_fps_capping",
		                     options::OverrideSource::CommandLine);
	}

	// Needs the file system to be up. The results are used by game_hacked_data and by the log
	// lines near the end.
	verify_ships_tbl();
	verify_weapons_tbl();

	Use_joy_mouse = 0;
	Use_low_mem = static_cast<int>(os_config_read_uint(nullptr, "LowMem", 0));
	Use_fullscreen_at_startup = static_cast<int>(os_config_read_uint(nullptr, "ForceFullscreen", 1));
	Asteroids_enabled = 1;

	if (!Is_standalone) {
		snd_init();
	}
	// Missing speech is logged and the start goes on, unlike a graphics failure.
	if (!vtspeech_init()) {
		mprintf(("Failed to init speech\n"));
	}

	// A headless server has no window operations.
	std::unique_ptr<os::GraphicsOperations> graphics_ops;
	if (!Is_standalone) {
		graphics_ops = std::make_unique<SDLGraphicsOperations>();
	}
	// Ownership of the window operations moves into gr_init, so graphics_ops is empty afterwards;
	// for a server it is null from the start.
	if (!gr_init(std::move(graphics_ops), GraphicsAPI::Default, -1, -1, -1)) {
		os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, "Error initializing graphics!");
		exit(1);
	}

	hud_vr_init();
	if (Cmdline_debug_window) {
		outwnd_debug_window_init();
	}
	tracing::init();
	font::init();
	font::checkFontOptions();
	gr_init_imgui_font();

	// The title stays up while the tables load, until game_title_screen_close near the end.
	game_title_screen_display();

	Multi_tracker_id = -1;
	// Login and password go through the sealed reader, while the squad name is kept as plain text.
	read_tracker_secret("Login", Multi_tracker_login, sizeof(Multi_tracker_login), "Error reading in KVN login data\n");
	read_tracker_secret("Password", Multi_tracker_passwd, sizeof(Multi_tracker_passwd), "Error reading KVN password\n");
	read_tracker_value("SquadName", Multi_tracker_squad_name, sizeof(Multi_tracker_squad_name),
	                   "Error reading in KVN squad name\n");

	// A non-zero value also makes level_page_in leave out the mission messages.
	if (Use_low_mem) {
		mprintf(("Using normal memory settings...\n"));
		bm_set_low_mem(1);
	} else {
		mprintf(("Using high memory settings...\n"));
		bm_set_low_mem(0);
	}

	game_init_tables();

	if (!Is_standalone) {
		// Either the manager or the loaded cursor may be null, and then the current cursor stays.
		if (auto* cursors = io::mouse::CursorManager::get()) {
			if (auto* cursor = cursors->loadCursor("cursor")) {
				cursors->setCurrentCursor(cursor);
			}
		}
	}

	if (!Cmdline_reparse_mainhall) {
		main_hall_table_init();
	}

	Viewer_mode = 0;
	mod_table_post_process();

	script_init();
	tqxui::initialize();
	// The init functions run before the flag is set and before the hooks below, so hook code can
	// build on what they set up.
	Script_system.RunInitFunctions();
	Scripting_game_init_run = true;

	using namespace scripting::hooks;
	if (OnGameInit->isActive()) {
		OnGameInit->run();
	}
	// OnSplashScreen runs with the title still up, and OnSplashEnd after it has been closed.
	if (OnSplashScreen->isActive()) {
		OnSplashScreen->run();
	}
	game_title_screen_close();
	if (OnSplashEnd->isActive()) {
		OnSplashEnd->run();
	}

	convert_pilot_files();

	if (!Is_standalone) {
		libs::ffmpeg::initialize();
		if (Discord_presence) {
			libs::discord::init();
		}
	}

	nprintf(("General", "Ships.tbl is : %s\n", Game_ships_tbl_valid ? "VALID" : "INVALID!!!!"));
	nprintf(("General", "Weapons.tbl is : %s\n", Game_weapons_tbl_valid ? "VALID" : "INVALID!!!!"));
	mprintf(("cfile_init() took %d\n", cfile_time));
	options->printValues();

	// This part also runs for a server, so a null manager has to be skipped.
	if (auto* cursors = io::mouse::CursorManager::get()) {
		cursors->showCursor(true, false);
	}
	// Puts the pointer in the middle of the screen: 1920 x 1080 gives 960, 540.
	mouse_set_pos(gr_screen.max_w / 2, gr_screen.max_h / 2);
}
