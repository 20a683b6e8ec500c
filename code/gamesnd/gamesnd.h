#pragma once

// The sound tables ("sounds.tbl" and "*-snd.tbm"): game sounds, interface sounds, fly-by sounds
// and sound environments; lookups by name or number, loading per mission and choosing the entry to play.

#include <limits>

#include "globalincs/pstypes.h"
#include "sound/sound.h"
#include "utils/RandomRange.h"

// A game sound of the sound table; negative is invalid.
struct gamesnd_id {
	int value = -1;
	bool isValid() const { return value >= 0; }
};

#define GAME_SND_NOT_VALID (1 << 2)

// The built-in game sound indexes; table entries named by a number stay on that index.
enum class GameSounds {
	MISSILE_TRACKING = 0,
	MISSILE_LOCK = 1,
	PRIMARY_CYCLE = 2,
	SECONDARY_CYCLE = 3,
	ENGINE = 4,
	CARGO_REVEAL = 5,
	DEATH_ROLL = 6,
	SHIP_EXPLODE_1 = 7,
	TARGET_ACQUIRE = 8,
	ENERGY_ADJUST = 9,
	ENERGY_ADJUST_FAIL = 10,
	ENERGY_TRANS = 11,
	ENERGY_TRANS_FAIL = 12,
	FULL_THROTTLE = 13,
	ZERO_THROTTLE = 14,
	THROTTLE_UP = 15,
	THROTTLE_DOWN = 16,
	DOCK_APPROACH = 17,
	DOCK_ATTACH = 18,
	DOCK_DETACH = 19,
	DOCK_DEPART = 20,
	ABURN_ENGAGE = 21,
	ABURN_LOOP = 22,
	VAPORIZED = 23,
	ABURN_FAIL = 24,
	HEATLOCK_WARN = 25,
	OUT_OF_MISSLES = 26,
	OUT_OF_WEAPON_ENERGY = 27,
	TARGET_FAIL = 28,
	SQUADMSGING_ON = 29,
	SQUADMSGING_OFF = 30,
	DEBRIS = 31,
	SUBSYS_DIE_1 = 32,
	MISSILE_START_LOAD = 33,
	MISSILE_LOAD = 34,
	SHIP_REPAIR = 35,
	PLAYER_HIT_LASER = 36,
	PLAYER_HIT_MISSILE = 37,
	CMEASURE_CYCLE = 38,
	SHIELD_HIT = 39,
	SHIELD_HIT_YOU = 40,
	GAME_MOUSE_CLICK = 41,
	ASPECTLOCK_WARN = 42,
	SHIELD_XFER_OK = 43,
	ENGINE_WASH = 44,
	WARP_IN = 45,
	WARP_OUT = 46,
	PLAYER_WARP_FAIL = 47,
	STATIC = 48,
	SHIP_EXPLODE_2 = 49,
	PLAYER_WARP_OUT = 50,
	SHIP_SHIP_HEAVY = 51,
	SHIP_SHIP_LIGHT = 52,
	SHIP_SHIP_SHIELD = 53,
	THREAT_FLASH = 54,
	PROXIMITY_WARNING = 55,
	PROXIMITY_ASPECT_WARNING = 56,
	DIRECTIVE_COMPLETE = 57,
	SUBSYS_EXPLODE = 58,
	CAPSHIP_EXPLODE = 59,
	CAPSHIP_SUBSYS_EXPLODE = 60,
	LARGESHIP_WARPOUT = 61,
	ASTEROID_EXPLODE_LARGE = 62,
	ASTEROID_EXPLODE_SMALL = 63,
	CUE_VOICE = 64,
	END_VOICE = 65,
	CARGO_SCAN = 66,
	WEAPON_FLYBY = 67,
	ASTEROID = 68,
	CAPITAL_WARP_IN = 69,
	CAPITAL_WARP_OUT = 70,
	ENGINE_LOOP_LARGE = 71,
	SUBSPACE_LEFT_CHANNEL = 72,
	SUBSPACE_RIGHT_CHANNEL = 73,
	MISSILE_EVADED_POPUP = 74,
	ENGINE_LOOP_HUGE = 75,
	LIGHT_LASER_FIRE = 76,
	LIGHT_LASER_IMPACT = 77,
	HVY_LASER_FIRE = 78,
	HVY_LASER_IMPACT = 79,
	WEAPON_80_FIRE = 80,
	WEAPON_81_IMPACT = 81,
	WEAPON_82_FIRE = 82,
	WEAPON_83_IMPACT = 83,
	WEAPON_84_FIRE = 84,
	WEAPON_85_IMPACT = 85,
	DEBUG_LASER_FIRED = 86,
	WEAPON_87_FIRE = 87,
	MISSILE_IMPACT1 = 88,
	MISSILE_89_LAUNCH = 89,
	MISSILE_90_LAUNCH = 90,
	MISSILE_91_LAUNCH = 91,
	MISSILE_92_LAUNCH = 92,
	MISSILE_93_LAUNCH = 93,
	MISSILE_94_LAUNCH = 94,
	MISSILE_95_LAUNCH = 95,
	MISSILE_96_LAUNCH = 96,
	MISSILE_97_LAUNCH = 97,
	MISSILE_98_LAUNCH = 98,
	CMEASURE1_LAUNCH = 99,
	XARTHI_LIGHT_LASER_FIRE = 100,
	SHOCKWAVE_EXPLODE = 101,
	SWARM_MISSILE_LAUNCH = 102,
	UNDEFINED_103 = 103,
	UNDEFINED_104 = 104,
	UNDEFINED_105 = 105,
	UNDEFINED_106 = 106,
	UNDEFINED_107 = 107,
	UNDEFINED_108 = 108,
	SHOCKWAVE_IMPACT = 109,
	UNDEFINED_110 = 110,
	UNDEFINED_111 = 111,
	UNDEFINED_112 = 112,
	UNDEFINED_113 = 113,
	UNDEFINED_114 = 114,
	TARG_LASER_LOOP = 115,
	FLAK_FIRE = 116,
	SHIELD_BREAKER = 117,
	EMP_MISSILE = 118,
	AUTOCANNON_LOOP = 119,
	AUTOCANNON_SHOT = 120,
	BEAM_LOOP = 121,
	BEAM_UP = 122,
	BEAM_DOWN = 123,
	BEAM_SHOT = 124,
	BEAM_VAPORIZE = 125,
	TERRAN_FIGHTER_ENG = 126,
	TERRAN_BOMBER_ENG = 127,
	TERRAN_CAPITAL_ENG = 128,
	SPECIESB_FIGHTER_ENG = 129,
	SPECIESB_BOMBER_ENG = 130,
	SPECIESB_CAPITAL_ENG = 131,
	XARTHI_FIGHTER_ENG = 132,
	XARTHI_BOMBER_ENG = 133,
	XARTHI_CAPITAL_ENG = 134,
	REPAIR_SHIP_ENG = 135,
	UNDEFINED_136 = 136,
	UNDEFINED_137 = 137,
	UNDEFINED_138 = 138,
	DEBRIS_ARC_01 = 139,
	DEBRIS_ARC_02 = 140,
	DEBRIS_ARC_03 = 141,
	DEBRIS_ARC_04 = 142,
	DEBRIS_ARC_05 = 143,
	UNDEFINED_144 = 144,
	UNDEFINED_145 = 145,
	UNDEFINED_146 = 146,
	UNDEFINED_147 = 147,
	UNDEFINED_148 = 148,
	UNDEFINED_149 = 149,
	UNDEFINED_150 = 150,
	UNDEFINED_151 = 151,
	UNDEFINED_152 = 152,
	UNDEFINED_153 = 153,
	UNDEFINED_154 = 154,
	UNDEFINED_155 = 155,
	UNDEFINED_156 = 156,
	UNDEFINED_157 = 157,
	UNDEFINED_158 = 158,
	UNDEFINED_159 = 159,
	UNDEFINED_160 = 160,
	UNDEFINED_161 = 161,
	COPILOT = 162,
	UNDEFINED_163 = 163,
	UNDEFINED_164 = 164,
	UNDEFINED_165 = 165,
	UNDEFINED_166 = 166,
	UNDEFINED_167 = 167,
	UNDEFINED_168 = 168,
	UNDEFINED_169 = 169,
	UNDEFINED_170 = 170,
	UNDEFINED_171 = 171,
	UNDEFINED_172 = 172,
	SUPERNOVA_1 = 173,
	SUPERNOVA_2 = 174,
	UNDEFINED_175 = 175,
	UNDEFINED_176 = 176,
	UNDEFINED_177 = 177,
	UNDEFINED_178 = 178,
	UNDEFINED_179 = 179,
	LIGHTNING_1 = 180,
	LIGHTNING_2 = 181,
	UNDEFINED_182 = 182,
	UNDEFINED_183 = 183,
	UNDEFINED_184 = 184,
	UNDEFINED_185 = 185,
	UNDEFINED_186 = 186,
	UNDEFINED_187 = 187,
	UNDEFINED_188 = 188,
	UNDEFINED_189 = 189,
	UNDEFINED_190 = 190,
	UNDEFINED_191 = 191,
	UNDEFINED_192 = 192,
	UNDEFINED_193 = 193,
	UNDEFINED_194 = 194,
	UNDEFINED_195 = 195,
	UNDEFINED_196 = 196,
	UNDEFINED_197 = 197,
	UNDEFINED_198 = 198,
	UNDEFINED_199 = 199,
	BALLISTIC_START_LOAD = 200,
	BALLISTIC_LOAD = 201,
	MIN_GAME_SOUNDS = 202,
};

enum class InterfaceSounds {
	IFACE_MOUSE_CLICK = 0,
	ICON_PICKUP = 1,
	ICON_DROP_ON_WING = 2,
	ICON_DROP = 3,
	SCREEN_MODE_PRESSED = 4,
	SWITCH_SCREENS = 5,
	HELP_PRESSED = 6,
	COMMIT_PRESSED = 7,
	PREV_NEXT_PRESSED = 8,
	SCROLL = 9,
	GENERAL_FAIL = 10,
	SHIP_ICON_CHANGE = 11,
	MAIN_HALL_AMBIENT = 12,
	MAIN_HALL_AMBIENT_M = 13,
	BRIEF_STAGE_CHG = 14,
	BRIEF_STAGE_CHG_FAIL = 15,
	BRIEF_ICON_SELECT = 16,
	USER_OVER = 17,
	USER_SELECT = 18,
	RESET_PRESSED = 19,
	BRIEF_TEXT_WIPE = 20,
	MERENTI_PA_1 = 21,
	WEAPON_ANIM_START = 22,
	MAIN_HALL_DOOR_OPEN = 23,
	MAIN_HALL_DOOR_CLOSE = 24,
	GLOW_OPEN = 25,
	MERENTI_PA_2 = 26,
	AMBIENT_MENU = 27,
	POPUP_APPEAR = 28,
	POPUP_DISAPPEAR = 29,
	VOICE_SLIDER_CLIP = 30,
	MERENTI_PA_3 = 31,
	MAIN_HALL_ANIM_32 = 32,
	MAIN_HALL_LIFT_UP = 33,
	MAIN_HALL_WELD1 = 34,
	MAIN_HALL_WELD2 = 35,
	MAIN_HALL_WELD3 = 36,
	MAIN_HALL_WELD4 = 37,
	MAIN_HALL_INT1 = 38,
	MAIN_HALL_INT2 = 39,
	MAIN_HALL_INT3 = 40,
	ICON_HIGHLIGHT = 41,
	BRIEFING_STATIC = 42,
	MAIN_HALL2_CRANE1_1 = 43,
	MAIN_HALL2_CRANE1_2 = 44,
	MAIN_HALL2_CRANE2_1 = 45,
	MAIN_HALL2_CRANE2_2 = 46,
	MAIN_HALL2_CAR1 = 47,
	MAIN_HALL2_CAR2 = 48,
	MAIN_HALL2_INT1 = 49,
	MAIN_HALL2_INT2 = 50,
	MAIN_HALL2_INT3 = 51,
	INTERFACE_UNDEFINED_52 = 52,
	INTERFACE_UNDEFINED_53 = 53,
	INTERFACE_UNDEFINED_54 = 54,
	INTERFACE_UNDEFINED_55 = 55,
	INTERFACE_UNDEFINED_56 = 56,
	INTERFACE_UNDEFINED_57 = 57,
	INTERFACE_UNDEFINED_58 = 58,
	INTERFACE_UNDEFINED_59 = 59,
	INTERFACE_UNDEFINED_60 = 60,
	MERENTI_BUP = 61,
	INTERFACE_UNDEFINED_62 = 62,
	INTERFACE_UNDEFINED_63 = 63,
	INTERFACE_UNDEFINED_64 = 64,
	MIN_INTERFACE_SOUNDS = 70,
};

// An interface sound of the interface table; negative is invalid.
struct interface_snd_id {
	int value = -1;
	constexpr interface_snd_id() = default;
	constexpr explicit interface_snd_id(int v) : value(v) {}
	constexpr interface_snd_id(InterfaceSounds id) : value(static_cast<int>(id)) {}
	bool isValid() const { return value >= 0; }
};

// The table slot of a game sound played by number.
constexpr gamesnd_id gamesnd_of(GameSounds id)
{
	return gamesnd_id{static_cast<int>(id)};
}

struct game_snd_entry {
	char filename[32] = {};
	sound_load_id id;
	int id_sig = -1; // load signature seen when id was stored
};

enum class GameSoundCycleType { RandomCycle = 0, SequentialCycle = 1 };

struct game_snd {
	TQX_string name;
	TQX_vector<game_snd_entry> sound_entries;
	int min = 0; // attenuation start and end distances of a 3D sound (metres)
	int max = 0;
	int flags = 0;
	GameSoundCycleType cycle_type = GameSoundCycleType::SequentialCycle;
	size_t last_entry_index = std::numeric_limits<size_t>::max();
	// A sound made in code plays at full volume and normal pitch until a table says otherwise.
	util::ParsedRandomFloatRange pitch_range = util::UniformFloatRange(1.0f);
	util::ParsedRandomFloatRange volume_range = util::UniformFloatRange(1.0f);
	EnhancedSoundData enhanced_sound_data;
};

extern TQX_vector<game_snd> Snds;
extern TQX_vector<game_snd> Snds_iface;

// The entry to play next, by the sound's cycle type.
game_snd_entry* gamesnd_choose_entry(game_snd* gs);

game_snd* gamesnd_get_game_sound(gamesnd_id handle);
// The sound of that name, ignoring case; invalid when none. Least version: searches the filled table.
gamesnd_id gamesnd_get_by_name(const char* name);

// The first stage reads game and interface sounds and environments; the second, after the species
// table, the fly-by sounds.
void gamesnd_parse_soundstbl(bool first_stage);
void gamesnd_close();

// References from other tables; false when the optional tag is absent.
bool parse_game_sound(const char* tag, gamesnd_id* dest);
gamesnd_id parse_game_sound_inline();
bool parse_iface_sound(const char* tag, interface_snd_id* dest);
bool parse_iface_sound_list(const char* tag, TQX_vector<interface_snd_id>& destination, const char* object_name,
                            bool without_count = false);

int gamesnd_lookup_name(const char* name, const TQX_vector<game_snd>& table);
gamesnd_id gamesnd_get_by_name(const char* name);
interface_snd_id gamesnd_get_by_iface_name(const char* name);
gamesnd_id gamesnd_get_by_tbl_index(int index);
interface_snd_id gamesnd_get_by_iface_tbl_index(int index);
game_snd* gamesnd_get_interface_sound(interface_snd_id handle);
bool gamesnd_game_sound_valid(gamesnd_id sound);
bool gamesnd_interface_sound_valid(interface_snd_id sound);

void gamesnd_preload_common_sounds();
void gamesnd_load_gameplay_sounds();
void gamesnd_unload_gameplay_sounds();
void gamesnd_load_interface_sounds();
void gamesnd_unload_interface_sounds();
bool gamesnd_game_sound_try_load(gamesnd_id sound);
// The longest entry in ms at the highest pitch.
float gamesnd_get_max_duration(game_snd* gs);

// At most one instance of each interface sound started through here.
void gamesnd_play_iface(interface_snd_id handle);
void gamesnd_play_error_beep();
void common_play_highlight_sound();
