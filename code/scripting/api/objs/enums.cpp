/*
 * Defines the named constants that Lua scripts see as enumeration objects, with their groups,
 * descriptions, deprecations, network form and script operators. The static tables at the top
 * drive the rest: an enum_h holds an index, and its name and bit value are looked up in
 * Enumerations unless it carries its own. Combining two bitfield constants gives a handle with the
 * shared index ENUM_COMBINATION and its own value and name. Script entries fetch handles from Lua,
 * pass them to enum_check_deprecation and then act on them. Lookup maps are built on first use and
 * then stay unchanged.
 */
#include "scripting/api/objs/enums.h"

#include "globalincs/version.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/lua/LuaConvert.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <cstring>
#include <unordered_map>

namespace scripting {
namespace api {

// Columns are script name, constant, whether the row has a bit value, and that value. The 0 in a
// false row is ignored, whereas OS_NONE has true with 0 and so can be combined. Some constants
// have two rows, an older name and its replacement. The replacement must stand first, because
// first_row_of stops at the first hit: LE_INVALID resolves to "SHIP_STATUS_INVALID" and not to
// "INVALID".
const lua_enum_def_list Enumerations[] = {
	{"ALPHABLEND_FILTER", LE_ALPHABLEND_FILTER, false, 0},
	{"ALPHABLEND_NONE", LE_ALPHABLEND_NONE, false, 0},
	{"CFILE_TYPE_NORMAL", LE_CFILE_TYPE_NORMAL, false, 0},
	{"CFILE_TYPE_MEMORY_MAPPED", LE_CFILE_TYPE_MEMORY_MAPPED, false, 0},
	{"MOUSE_LEFT_BUTTON", LE_MOUSE_LEFT_BUTTON, true, 1},
	{"MOUSE_RIGHT_BUTTON", LE_MOUSE_RIGHT_BUTTON, true, 2},
	{"MOUSE_MIDDLE_BUTTON", LE_MOUSE_MIDDLE_BUTTON, true, 4},
	{"MOUSE_X1_BUTTON", LE_MOUSE_X1_BUTTON, true, 8},
	{"MOUSE_X2_BUTTON", LE_MOUSE_X2_BUTTON, true, 16},
	{"FLIGHTMODE_FLIGHTCURSOR", LE_FLIGHTMODE_FLIGHTCURSOR, false, 0},
	{"FLIGHTMODE_SHIPLOCKED", LE_FLIGHTMODE_SHIPLOCKED, false, 0},
	{"ORDER_ATTACK", LE_ORDER_ATTACK, false, 0},
	{"ORDER_ATTACK_WING", LE_ORDER_ATTACK_WING, false, 0},
	{"ORDER_ATTACK_SHIP_CLASS", LE_ORDER_ATTACK_SHIP_CLASS, false, 0},
	{"ORDER_ATTACK_SHIP_TYPE", LE_ORDER_ATTACK_SHIP_TYPE, false, 0},
	{"ORDER_ATTACK_ANY", LE_ORDER_ATTACK_ANY, false, 0},
	{"ORDER_DEPART", LE_ORDER_DEPART, false, 0},
	{"ORDER_DISABLE", LE_ORDER_DISABLE, false, 0},
	{"ORDER_DISABLE_TACTICAL", LE_ORDER_DISABLE_TACTICAL, false, 0},
	{"ORDER_DISARM", LE_ORDER_DISARM, false, 0},
	{"ORDER_DISARM_TACTICAL", LE_ORDER_DISARM_TACTICAL, false, 0},
	{"ORDER_DOCK", LE_ORDER_DOCK, false, 0},
	{"ORDER_EVADE", LE_ORDER_EVADE, false, 0},
	{"ORDER_FLY_TO", LE_ORDER_FLY_TO, false, 0},
	{"ORDER_FORM_ON_WING", LE_ORDER_FORM_ON_WING, false, 0},
	{"ORDER_GUARD", LE_ORDER_GUARD, false, 0},
	{"ORDER_GUARD_WING", LE_ORDER_GUARD_WING, false, 0},
	{"ORDER_IGNORE_SHIP", LE_ORDER_IGNORE, false, 0},
	{"ORDER_IGNORE_SHIP_NEW", LE_ORDER_IGNORE_NEW, false, 0},
	{"ORDER_KEEP_SAFE_DISTANCE", LE_ORDER_KEEP_SAFE_DISTANCE, false, 0},
	{"ORDER_PLAY_DEAD", LE_ORDER_PLAY_DEAD, false, 0},
	{"ORDER_PLAY_DEAD_PERSISTENT", LE_ORDER_PLAY_DEAD_PERSISTENT, false, 0},
	{"ORDER_REARM", LE_ORDER_REARM, false, 0},
	{"ORDER_STAY_NEAR", LE_ORDER_STAY_NEAR, false, 0},
	{"ORDER_STAY_STILL", LE_ORDER_STAY_STILL, false, 0},
	{"ORDER_UNDOCK", LE_ORDER_UNDOCK, false, 0},
	{"ORDER_WAYPOINTS", LE_ORDER_WAYPOINTS, false, 0},
	{"ORDER_WAYPOINTS_ONCE", LE_ORDER_WAYPOINTS_ONCE, false, 0},
	{"ORDER_LUA", LE_ORDER_LUA, false, 0},
	{"PARTICLE_DEBUG", LE_PARTICLE_DEBUG, false, 0},
	{"PARTICLE_BITMAP", LE_PARTICLE_BITMAP, false, 0},
	{"PARTICLE_FIRE", LE_PARTICLE_FIRE, false, 0},
	{"PARTICLE_SMOKE", LE_PARTICLE_SMOKE, false, 0},
	{"PARTICLE_SMOKE2", LE_PARTICLE_SMOKE2, false, 0},
	{"PARTICLE_PERSISTENT_BITMAP", LE_PARTICLE_PERSISTENT_BITMAP, false, 0},
	{"SEXPVAR_PERSIST_CAMPAIGN", LE_SEXPVAR_CAMPAIGN_PERSISTENT, false, 0},
	{"SEXPVAR_CAMPAIGN_PERSISTENT", LE_SEXPVAR_CAMPAIGN_PERSISTENT, false, 0},
	{"SEXPVAR_PERSIST_NONE", LE_SEXPVAR_NOT_PERSISTENT, false, 0},
	{"SEXPVAR_NOT_PERSISTENT", LE_SEXPVAR_NOT_PERSISTENT, false, 0},
	{"SEXPVAR_PERSIST_PLAYER", LE_SEXPVAR_PLAYER_PERSISTENT, false, 0},
	{"SEXPVAR_PLAYER_PERSISTENT", LE_SEXPVAR_PLAYER_PERSISTENT, false, 0},
	{"SEXPVAR_TYPE_NUMBER", LE_SEXPVAR_TYPE_NUMBER, false, 0},
	{"SEXPVAR_TYPE_STRING", LE_SEXPVAR_TYPE_STRING, false, 0},
	{"TEXTURE_STATIC", LE_TEXTURE_STATIC, false, 0},
	{"TEXTURE_DYNAMIC", LE_TEXTURE_DYNAMIC, false, 0},
	{"LOCK", LE_LOCK, false, 0},
	{"UNLOCK", LE_UNLOCK, false, 0},
	{"SHIELD_NONE", LE_NONE, false, 0},
	{"NONE", LE_NONE, false, 0},
	{"SHIELD_FRONT", LE_SHIELD_FRONT, false, 0},
	{"SHIELD_LEFT", LE_SHIELD_LEFT, false, 0},
	{"SHIELD_RIGHT", LE_SHIELD_RIGHT, false, 0},
	{"SHIELD_BACK", LE_SHIELD_BACK, false, 0},
	{"MISSION_REPEAT", LE_MISSION_REPEAT, false, 0},
	{"FLIGHT_CONTROL_NORMAL", LE_NORMAL_CONTROLS, false, 0},
	{"NORMAL_CONTROLS", LE_NORMAL_CONTROLS, false, 0},
	{"FLIGHT_CONTROL_LUA_STEERING", LE_LUA_STEERING_CONTROLS, false, 0},
	{"LUA_STEERING_CONTROLS", LE_LUA_STEERING_CONTROLS, false, 0},
	{"FLIGHT_CONTROL_LUA_FULL", LE_LUA_FULL_CONTROLS, false, 0},
	{"LUA_FULL_CONTROLS", LE_LUA_FULL_CONTROLS, false, 0},
	{"BUTTON_CONTROL_NORMAL", LE_NORMAL_BUTTON_CONTROLS, false, 0},
	{"NORMAL_BUTTON_CONTROLS", LE_NORMAL_BUTTON_CONTROLS, false, 0},
	{"BUTTON_CONTROL_LUA_ADDITIVE", LE_LUA_ADDITIVE_BUTTON_CONTROL, false, 0},
	{"LUA_ADDITIVE_BUTTON_CONTROL", LE_LUA_ADDITIVE_BUTTON_CONTROL, false, 0},
	{"BUTTON_CONTROL_LUA_OVERRIDE", LE_LUA_OVERRIDE_BUTTON_CONTROL, false, 0},
	{"LUA_OVERRIDE_BUTTON_CONTROL", LE_LUA_OVERRIDE_BUTTON_CONTROL, false, 0},
	{"VM_INTERNAL", LE_VM_INTERNAL, false, 0},
	{"VM_EXTERNAL", LE_VM_EXTERNAL, false, 0},
	{"VM_TRACK", LE_VM_TRACK, false, 0},
	{"VM_DEAD_VIEW", LE_VM_DEAD_VIEW, false, 0},
	{"VM_CHASE", LE_VM_CHASE, false, 0},
	{"VM_OTHER_SHIP", LE_VM_OTHER_SHIP, false, 0},
	{"VM_EXTERNAL_CAMERA_LOCKED", LE_VM_EXTERNAL_CAMERA_LOCKED, false, 0},
	{"VM_CAMERA_LOCKED", LE_VM_CAMERA_LOCKED, false, 0},
	{"VM_WARP_CHASE", LE_VM_WARP_CHASE, false, 0},
	{"VM_PADLOCK_UP", LE_VM_PADLOCK_UP, false, 0},
	{"VM_PADLOCK_REAR", LE_VM_PADLOCK_REAR, false, 0},
	{"VM_PADLOCK_LEFT", LE_VM_PADLOCK_LEFT, false, 0},
	{"VM_PADLOCK_RIGHT", LE_VM_PADLOCK_RIGHT, false, 0},
	{"VM_WARPIN_ANCHOR", LE_VM_WARPIN_ANCHOR, false, 0},
	{"VM_TOPDOWN", LE_VM_TOPDOWN, false, 0},
	{"VM_FREECAMERA", LE_VM_FREECAMERA, false, 0},
	{"VM_CENTERING", LE_VM_CENTERING, false, 0},
	{"MESSAGE_PRIORITY_LOW", LE_MESSAGE_PRIORITY_LOW, false, 0},
	{"MESSAGE_PRIORITY_NORMAL", LE_MESSAGE_PRIORITY_NORMAL, false, 0},
	{"MESSAGE_PRIORITY_HIGH", LE_MESSAGE_PRIORITY_HIGH, false, 0},
	{"OPTION_TYPE_SELECTION", LE_OPTION_TYPE_SELECTION, false, 0},
	{"OPTION_TYPE_RANGE", LE_OPTION_TYPE_RANGE, false, 0},
	{"AUDIOSTREAM_EVENTMUSIC", LE_ASF_EVENTMUSIC, false, 0},
	{"AUDIOSTREAM_MENUMUSIC", LE_ASF_MENUMUSIC, false, 0},
	{"AUDIOSTREAM_VOICE", LE_ASF_VOICE, false, 0},
	{"CONTEXT_VALID", LE_CONTEXT_VALID, false, 0},
	{"CONTEXT_SUSPENDED", LE_CONTEXT_SUSPENDED, false, 0},
	{"CONTEXT_INVALID", LE_CONTEXT_INVALID, false, 0},
	{"FIREBALL_MEDIUM_EXPLOSION", LE_FIREBALL_MEDIUM_EXPLOSION, false, 0},
	{"FIREBALL_LARGE_EXPLOSION", LE_FIREBALL_LARGE_EXPLOSION, false, 0},
	{"FIREBALL_WARP_EFFECT", LE_FIREBALL_WARP_EFFECT, false, 0},
	{"GR_RESIZE_NONE", LE_GR_RESIZE_NONE, false, 0},
	{"GR_RESIZE_FULL", LE_GR_RESIZE_FULL, false, 0},
	{"GR_RESIZE_FULL_CENTER", LE_GR_RESIZE_FULL_CENTER, false, 0},
	{"GR_RESIZE_MENU", LE_GR_RESIZE_MENU, false, 0},
	{"GR_RESIZE_MENU_ZOOMED", LE_GR_RESIZE_MENU_ZOOMED, false, 0},
	{"GR_RESIZE_MENU_NO_OFFSET", LE_GR_RESIZE_MENU_NO_OFFSET, false, 0},
	{"OS_NONE", LE_OS_NONE, true, 0},
	{"OS_MAIN", LE_OS_MAIN, true, 2},
	{"OS_ENGINE", LE_OS_ENGINE, true, 4},
	{"OS_TURRET_BASE_ROTATION", LE_OS_TURRET_BASE_ROTATION, true, 8},
	{"OS_TURRET_GUN_ROTATION", LE_OS_TURRET_GUN_ROTATION, true, 16},
	{"OS_SUBSYS_ALIVE", LE_OS_SUBSYS_ALIVE, true, 32},
	{"OS_SUBSYS_DEAD", LE_OS_SUBSYS_DEAD, true, 64},
	{"OS_SUBSYS_DAMAGED", LE_OS_SUBSYS_DAMAGED, true, 128},
	{"OS_SUBSYS_ROTATION", LE_OS_SUBSYS_ROTATION, true, 256},
	{"OS_PLAY_ON_PLAYER", LE_OS_PLAY_ON_PLAYER, true, 512},
	{"OS_LOOPING_DISABLED", LE_OS_LOOPING_DISABLED, true, 1024},
	{"MOVIE_PRE_FICTION", LE_MOVIE_PRE_FICTION, false, 0},
	{"MOVIE_PRE_CMD_BRIEF", LE_MOVIE_PRE_CMD_BRIEF, false, 0},
	{"MOVIE_PRE_BRIEF", LE_MOVIE_PRE_BRIEF, false, 0},
	{"MOVIE_PRE_GAME", LE_MOVIE_PRE_GAME, false, 0},
	{"MOVIE_PRE_DEBRIEF", LE_MOVIE_PRE_DEBRIEF, false, 0},
	{"MOVIE_POST_DEBRIEF", LE_MOVIE_POST_DEBRIEF, false, 0},
	{"MOVIE_END_CAMPAIGN", LE_MOVIE_END_CAMPAIGN, false, 0},
	{"TBOX_FLASH_NAME", LE_TBOX_FLASH_NAME, false, 0},
	{"TBOX_FLASH_CARGO", LE_TBOX_FLASH_CARGO, false, 0},
	{"TBOX_FLASH_HULL", LE_TBOX_FLASH_HULL, false, 0},
	{"TBOX_FLASH_STATUS", LE_TBOX_FLASH_STATUS, false, 0},
	{"TBOX_FLASH_SUBSYS", LE_TBOX_FLASH_SUBSYS, false, 0},
	{"LUAAI_ACHIEVABLE", LE_LUAAI_ACHIEVABLE, false, 0},
	{"LUAAI_NOT_YET_ACHIEVABLE", LE_LUAAI_NOT_YET_ACHIEVABLE, false, 0},
	{"LUAAI_UNACHIEVABLE", LE_LUAAI_UNACHIEVABLE, false, 0},
	{"SCORE_BRIEFING", LE_SCORE_BRIEFING, false, 0},
	{"SCORE_DEBRIEFING_SUCCESS", LE_SCORE_DEBRIEFING_SUCCESS, false, 0},
	{"SCORE_DEBRIEFING_AVERAGE", LE_SCORE_DEBRIEFING_AVERAGE, false, 0},
	{"SCORE_DEBRIEFING_FAILURE", LE_SCORE_DEBRIEFING_FAILURE, false, 0},
	{"SCORE_FICTION_VIEWER", LE_SCORE_FICTION_VIEWER, false, 0},
	{"SHIP_STATUS_INVALID", LE_INVALID, false, 0},
	{"INVALID", LE_INVALID, false, 0},
	{"SHIP_STATUS_NOT_YET_PRESENT", LE_NOT_YET_PRESENT, false, 0},
	{"NOT_YET_PRESENT", LE_NOT_YET_PRESENT, false, 0},
	{"SHIP_STATUS_PRESENT", LE_PRESENT, false, 0},
	{"PRESENT", LE_PRESENT, false, 0},
	{"SHIP_STATUS_DEATH_ROLL", LE_DEATH_ROLL, false, 0},
	{"DEATH_ROLL", LE_DEATH_ROLL, false, 0},
	{"SHIP_STATUS_EXITED", LE_EXITED, false, 0},
	{"EXITED", LE_EXITED, false, 0},
	{"DC_IS_HULL", LE_DC_IS_HULL, true, 1},
	{"DC_VAPORIZE", LE_DC_VAPORIZE, true, 2},
	{"DC_SET_VELOCITY", LE_DC_SET_VELOCITY, true, 4},
	{"DC_FIRE_HOOK", LE_DC_FIRE_HOOK, true, 8},
	{"RPC_SERVER", LE_RPC_SERVER, false, 0},
	{"RPC_CLIENTS", LE_RPC_CLIENTS, false, 0},
	{"RPC_BOTH", LE_RPC_BOTH, false, 0},
	{"RPC_RELIABLE", LE_RPC_RELIABLE, false, 0},
	{"RPC_ORDERED", LE_RPC_ORDERED, false, 0},
	{"RPC_UNRELIABLE", LE_RPC_UNRELIABLE, false, 0},
	{"HOTKEY_LINE_NONE", LE_HOTKEY_LINE_NONE, false, 0},
	{"HOTKEY_LINE_HEADING", LE_HOTKEY_LINE_HEADING, false, 0},
	{"HOTKEY_LINE_WING", LE_HOTKEY_LINE_WING, false, 0},
	{"HOTKEY_LINE_SHIP", LE_HOTKEY_LINE_SHIP, false, 0},
	{"HOTKEY_LINE_SUBSHIP", LE_HOTKEY_LINE_SUBSHIP, false, 0},
	{"SCROLLBACK_SOURCE_COMPUTER", LE_SCROLLBACK_SOURCE_COMPUTER, false, 0},
	{"SCROLLBACK_SOURCE_TRAINING", LE_SCROLLBACK_SOURCE_TRAINING, false, 0},
	{"SCROLLBACK_SOURCE_HIDDEN", LE_SCROLLBACK_SOURCE_HIDDEN, false, 0},
	{"SCROLLBACK_SOURCE_IMPORTANT", LE_SCROLLBACK_SOURCE_IMPORTANT, false, 0},
	{"SCROLLBACK_SOURCE_FAILED", LE_SCROLLBACK_SOURCE_FAILED, false, 0},
	{"SCROLLBACK_SOURCE_SATISFIED", LE_SCROLLBACK_SOURCE_SATISFIED, false, 0},
	{"SCROLLBACK_SOURCE_COMMAND", LE_SCROLLBACK_SOURCE_COMMAND, false, 0},
	{"SCROLLBACK_SOURCE_NETPLAYER", LE_SCROLLBACK_SOURCE_NETPLAYER, false, 0},
	{"MULTI_TYPE_COOP", LE_MULTI_TYPE_COOP, false, 0},
	{"MULTI_TYPE_TEAM", LE_MULTI_TYPE_TEAM, false, 0},
	{"MULTI_TYPE_DOGFIGHT", LE_MULTI_TYPE_DOGFIGHT, false, 0},
	{"MULTI_TYPE_WINGLADDER", LE_MULTI_TYPE_WINGLADDER, false, 0},
	{"MULTI_OPTION_RANK", LE_MULTI_OPTION_RANK, false, 0},
	{"MULTI_OPTION_LEAD", LE_MULTI_OPTION_LEAD, false, 0},
	{"MULTI_OPTION_ANY", LE_MULTI_OPTION_ANY, false, 0},
	{"MULTI_OPTION_HOST", LE_MULTI_OPTION_HOST, false, 0},
	{"MULTI_GAME_TYPE_OPEN", LE_MULTI_GAME_TYPE_OPEN, false, 0},
	{"MULTI_GAME_TYPE_PASSWORD", LE_MULTI_GAME_TYPE_PASSWORD, false, 0},
	{"MULTI_GAME_TYPE_RANK_ABOVE", LE_MULTI_GAME_TYPE_RANK_ABOVE, false, 0},
	{"MULTI_GAME_TYPE_RANK_BELOW", LE_MULTI_GAME_TYPE_RANK_BELOW, false, 0},
	{"SEXP_TRUE", LE_SEXP_TRUE, true, 1},
	{"SEXP_FALSE", LE_SEXP_FALSE, true, 0},
	{"SEXP_KNOWN_FALSE", LE_SEXP_KNOWN_FALSE, true, -2147483638},
	{"SEXP_KNOWN_TRUE", LE_SEXP_KNOWN_TRUE, true, -2147483637},
	{"SEXP_UNKNOWN", LE_SEXP_UNKNOWN, true, -2147483636},
	{"SEXP_NAN", LE_SEXP_NAN, true, -2147483635},
	{"SEXP_NAN_FOREVER", LE_SEXP_NAN_FOREVER, true, -2147483634},
	{"SEXP_CANT_EVAL", LE_SEXP_CANT_EVAL, true, -2147483633},
	{"COMMIT_SUCCESS", LE_COMMIT_SUCCESS, false, 0},
	{"COMMIT_FAIL", LE_COMMIT_FAIL, false, 0},
	{"COMMIT_PLAYER_NO_WEAPONS", LE_COMMIT_PLAYER_NO_WEAPONS, false, 0},
	{"COMMIT_NO_REQUIRED_WEAPON", LE_COMMIT_NO_REQUIRED_WEAPON, false, 0},
	{"COMMIT_NO_REQUIRED_WEAPON_MULTIPLE", LE_COMMIT_NO_REQUIRED_WEAPON_MULTIPLE, false, 0},
	{"COMMIT_BANK_GAP_ERROR", LE_COMMIT_BANK_GAP_ERROR, false, 0},
	{"COMMIT_PLAYER_NO_SLOT", LE_COMMIT_PLAYER_NO_SLOT, false, 0},
	{"COMMIT_MULTI_PLAYERS_NO_SHIPS", LE_COMMIT_MULTI_PLAYERS_NO_SHIPS, false, 0},
	{"COMMIT_MULTI_NOT_ALL_ASSIGNED", LE_COMMIT_MULTI_NOT_ALL_ASSIGNED, false, 0},
	{"COMMIT_MULTI_NO_PRIMARY", LE_COMMIT_MULTI_NO_PRIMARY, false, 0},
	{"COMMIT_MULTI_NO_SECONDARY", LE_COMMIT_MULTI_NO_SECONDARY, false, 0},
	{"SQUAD_MESSAGE_ATTACK_TARGET", LE_SQUAD_MESSAGE_ATTACK_TARGET, false, 0},
	{"SQUAD_MESSAGE_DISABLE_TARGET", LE_SQUAD_MESSAGE_DISABLE_TARGET, false, 0},
	{"SQUAD_MESSAGE_DISARM_TARGET", LE_SQUAD_MESSAGE_DISARM_TARGET, false, 0},
	{"SQUAD_MESSAGE_PROTECT_TARGET", LE_SQUAD_MESSAGE_PROTECT_TARGET, false, 0},
	{"SQUAD_MESSAGE_IGNORE_TARGET", LE_SQUAD_MESSAGE_IGNORE_TARGET, false, 0},
	{"SQUAD_MESSAGE_FORMATION", LE_SQUAD_MESSAGE_FORMATION, false, 0},
	{"SQUAD_MESSAGE_COVER_ME", LE_SQUAD_MESSAGE_COVER_ME, false, 0},
	{"SQUAD_MESSAGE_ENGAGE_ENEMY", LE_SQUAD_MESSAGE_ENGAGE_ENEMY, false, 0},
	{"SQUAD_MESSAGE_CAPTURE_TARGET", LE_SQUAD_MESSAGE_CAPTURE_TARGET, false, 0},
	{"SQUAD_MESSAGE_REARM_REPAIR_ME", LE_SQUAD_MESSAGE_REARM_REPAIR_ME, false, 0},
	{"SQUAD_MESSAGE_ABORT_REARM_REPAIR", LE_SQUAD_MESSAGE_ABORT_REARM_REPAIR, false, 0},
	{"SQUAD_MESSAGE_STAY_NEAR_ME", LE_SQUAD_MESSAGE_STAY_NEAR_ME, false, 0},
	{"SQUAD_MESSAGE_STAY_NEAR_TARGET", LE_SQUAD_MESSAGE_STAY_NEAR_TARGET, false, 0},
	{"SQUAD_MESSAGE_KEEP_SAFE_DIST", LE_SQUAD_MESSAGE_KEEP_SAFE_DIST, false, 0},
	{"SQUAD_MESSAGE_DEPART", LE_SQUAD_MESSAGE_DEPART, false, 0},
	{"SQUAD_MESSAGE_DISABLE_SUBSYSTEM", LE_SQUAD_MESSAGE_DISABLE_SUBSYSTEM, false, 0},
	{"SQUAD_MESSAGE_LUA_AI", LE_SQUAD_MESSAGE_LUA_AI, false, 0},
	{"BUILTIN_MESSAGE_ATTACK_TARGET", LE_BUILTIN_MESSAGE_ATTACK_TARGET, false, 0},
	{"BUILTIN_MESSAGE_DISABLE_TARGET", LE_BUILTIN_MESSAGE_DISABLE_TARGET, false, 0},
	{"BUILTIN_MESSAGE_DISARM_TARGET", LE_BUILTIN_MESSAGE_DISARM_TARGET, false, 0},
	{"BUILTIN_MESSAGE_ATTACK_SUBSYSTEM", LE_BUILTIN_MESSAGE_ATTACK_SUBSYSTEM, false, 0},
	{"BUILTIN_MESSAGE_PROTECT_TARGET", LE_BUILTIN_MESSAGE_PROTECT_TARGET, false, 0},
	{"BUILTIN_MESSAGE_FORM_ON_MY_WING", LE_BUILTIN_MESSAGE_FORM_ON_MY_WING, false, 0},
	{"BUILTIN_MESSAGE_COVER_ME", LE_BUILTIN_MESSAGE_COVER_ME, false, 0},
	{"BUILTIN_MESSAGE_IGNORE", LE_BUILTIN_MESSAGE_IGNORE, false, 0},
	{"BUILTIN_MESSAGE_ENGAGE", LE_BUILTIN_MESSAGE_ENGAGE, false, 0},
	{"BUILTIN_MESSAGE_WARP_OUT", LE_BUILTIN_MESSAGE_WARP_OUT, false, 0},
	{"BUILTIN_MESSAGE_DOCK_YES", LE_BUILTIN_MESSAGE_DOCK_YES, false, 0},
	{"BUILTIN_MESSAGE_YESSIR", LE_BUILTIN_MESSAGE_YESSIR, false, 0},
	{"BUILTIN_MESSAGE_NOSIR", LE_BUILTIN_MESSAGE_NOSIR, false, 0},
	{"BUILTIN_MESSAGE_NO_TARGET", LE_BUILTIN_MESSAGE_NO_TARGET, false, 0},
	{"BUILTIN_MESSAGE_CHECK_6", LE_BUILTIN_MESSAGE_CHECK_6, false, 0},
	{"BUILTIN_MESSAGE_PLAYER_DIED", LE_BUILTIN_MESSAGE_PLAYER_DIED, false, 0},
	{"BUILTIN_MESSAGE_PRAISE", LE_BUILTIN_MESSAGE_PRAISE, false, 0},
	{"BUILTIN_MESSAGE_HIGH_PRAISE", LE_BUILTIN_MESSAGE_HIGH_PRAISE, false, 0},
	{"BUILTIN_MESSAGE_BACKUP", LE_BUILTIN_MESSAGE_BACKUP, false, 0},
	{"BUILTIN_MESSAGE_HELP", LE_BUILTIN_MESSAGE_HELP, false, 0},
	{"BUILTIN_MESSAGE_WINGMAN_SCREAM", LE_BUILTIN_MESSAGE_WINGMAN_SCREAM, false, 0},
	{"BUILTIN_MESSAGE_PRAISE_SELF", LE_BUILTIN_MESSAGE_PRAISE_SELF, false, 0},
	{"BUILTIN_MESSAGE_REARM_REQUEST", LE_BUILTIN_MESSAGE_REARM_REQUEST, false, 0},
	{"BUILTIN_MESSAGE_REPAIR_REQUEST", LE_BUILTIN_MESSAGE_REPAIR_REQUEST, false, 0},
	{"BUILTIN_MESSAGE_PRIMARIES_LOW", LE_BUILTIN_MESSAGE_PRIMARIES_LOW, false, 0},
	{"BUILTIN_MESSAGE_REARM_PRIMARIES", LE_BUILTIN_MESSAGE_REARM_PRIMARIES, false, 0},
	{"BUILTIN_MESSAGE_REARM_WARP", LE_BUILTIN_MESSAGE_REARM_WARP, false, 0},
	{"BUILTIN_MESSAGE_ON_WAY", LE_BUILTIN_MESSAGE_ON_WAY, false, 0},
	{"BUILTIN_MESSAGE_ALREADY_ON_WAY", LE_BUILTIN_MESSAGE_ALREADY_ON_WAY, false, 0},
	{"BUILTIN_MESSAGE_REPAIR_DONE", LE_BUILTIN_MESSAGE_REPAIR_DONE, false, 0},
	{"BUILTIN_MESSAGE_REPAIR_ABORTED", LE_BUILTIN_MESSAGE_REPAIR_ABORTED, false, 0},
	{"BUILTIN_MESSAGE_SUPPORT_KILLED", LE_BUILTIN_MESSAGE_SUPPORT_KILLED, false, 0},
	{"BUILTIN_MESSAGE_ALL_ALONE", LE_BUILTIN_MESSAGE_ALL_ALONE, false, 0},
	{"BUILTIN_MESSAGE_ARRIVE_ENEMY", LE_BUILTIN_MESSAGE_ARRIVE_ENEMY, false, 0},
	{"BUILTIN_MESSAGE_OOPS", LE_BUILTIN_MESSAGE_OOPS, false, 0},
	{"BUILTIN_MESSAGE_ANVIL_BRUTE", LE_BUILTIN_MESSAGE_ANVIL_BRUTE, false, 0},
	{"BUILTIN_MESSAGE_AWACS_75", LE_BUILTIN_MESSAGE_AWACS_75, false, 0},
	{"BUILTIN_MESSAGE_AWACS_25", LE_BUILTIN_MESSAGE_AWACS_25, false, 0},
	{"BUILTIN_MESSAGE_STRAY_WARNING", LE_BUILTIN_MESSAGE_STRAY_WARNING, false, 0},
	{"BUILTIN_MESSAGE_STRAY_WARNING_FINAL", LE_BUILTIN_MESSAGE_STRAY_WARNING_FINAL, false, 0},
	{"BUILTIN_MESSAGE_INSTRUCTOR_HIT", LE_BUILTIN_MESSAGE_INSTRUCTOR_HIT, false, 0},
	{"BUILTIN_MESSAGE_INSTRUCTOR_ATTACK", LE_BUILTIN_MESSAGE_INSTRUCTOR_ATTACK, false, 0},
	{"BUILTIN_MESSAGE_ALL_CLEAR", LE_BUILTIN_MESSAGE_ALL_CLEAR, false, 0},
	{"BUILTIN_MESSAGE_PERMISSION", LE_BUILTIN_MESSAGE_PERMISSION, false, 0},
	{"BUILTIN_MESSAGE_STRAY", LE_BUILTIN_MESSAGE_STRAY, false, 0},
};
// sizeof needs the complete array type, so the count is taken here, where the initializer fixes
// the bound. New rows are counted without further edits.
const size_t Num_enumerations = sizeof(Enumerations) / sizeof(Enumerations[0]);

namespace {

// Looks a constant up by scanning the table from the top, so table order decides which of two
// aliases is reported. The pointer refers to the static table and must not be freed.
const lua_enum_def_list* first_row_of(int index)
{
	for (const auto& row : Enumerations) {
		if (row.def == index) {
			return &row;
		}
	}
	// Reached for indexes that have no row, such as ENUM_COMBINATION, so callers have to test the
	// result before using it.
	return nullptr;
}

// Matched by prefix from top to bottom, and the first hit wins. No prefix here is the start of
// another, so the present order is free. Adding a broader one such as "MULTI_" above "MULTI_TYPE_"
// would swallow the narrower groups. The title also goes into the generated descriptions, so
// changing it changes those texts.
const lua_enum_group Enum_groups[] = {
	{"ALPHABLEND_", "alphablend", "Alpha Blending", "Alpha blending modes used by rendering functions."},
	{"MOUSE_", "mouse-buttons", "Mouse Buttons", "Mouse button constants."},
	{"FLIGHTMODE_", "flight-modes", "Flight Modes", "Primary flight cursor/ship lock modes."},
	{"ORDER_", "orders", "Orders", "AI and command order constants."},
	{"PARTICLE_", "particles", "Particle Types", "Particle rendering and creation types."},
	{"SEXPVAR_TYPE_", "sexpvar-type", "SEXP Variable Type", "SEXP variable value type constants."},
	{"SEXPVAR_PERSIST_", "sexpvar-persist", "SEXP Variable Persistence", "SEXP variable persistence level constants."},
	{"TEXTURE_", "textures", "Texture Sources", "Texture handle source types."},
	{"MISSION_", "mission-flow", "Mission Flow", "Mission-level control and mission selection constants."},
	{"SHIELD_", "shield-quadrants", "Shield Quadrants", "Shield quadrant constants."},
	{"FLIGHT_CONTROL_", "flight-controls", "Flight Control Mode",
	 "Specifies whether steering is handled by normal controls or Lua control modes."},
	{"BUTTON_CONTROL_", "button-controls", "Button Control Mode",
	 "Defines how Lua interacts with normal button input handling."},
	{"VM_", "view-modes", "View Modes", "View and camera modes for rendering/player perspective."},
	{"MESSAGE_PRIORITY_", "message-priority", "Message Priority", "Mission message priority levels."},
	{"OPTION_TYPE_", "option-types", "Option Types", "Option UI and value representation types."},
	{"AUDIOSTREAM_", "audio-stream-types", "Audio Stream Types", "Audio stream categories."},
	{"CONTEXT_", "execution-context", "Execution Context", "Lua execution context state values."},
	{"FIREBALL_", "fireball-types", "Fireball Types", "Fireball effect types."},
	{"GR_RESIZE_", "resize-modes", "Resize Modes", "Graphics resize mode constants."},
	{"OS_", "object-sound", "Object Sound", "Object sound flags and sound slots."},
	{"MOVIE_", "movies", "Movie Events", "Campaign/mission movie event positions."},
	{"TBOX_", "targetbox-flash", "Targetbox Flash", "Targetbox flashing indicator selectors."},
	{"LUAAI_", "luaai-goals", "Lua AI Goal State", "Lua AI achievability state values."},
	{"SCORE_", "score-events", "Score Events", "Identifies a music score slot for a specific game screen."},
	{"SHIP_STATUS_", "ship-status", "Ship Presence/State",
	 "Describes high-level ship registry presence and lifecycle state."},
	{"DC_", "object-create-flags", "Object Creation Flags", "Flags that modify object creation behavior."},
	{"RPC_", "rpc", "Remote Procedure Call", "RPC routing and reliability mode constants."},
	{"HOTKEY_", "hotkey-lines", "Hotkey Lines", "Hotkey list line type constants."},
	{"SCROLLBACK_", "scrollback-sources", "Scrollback Sources", "Mission scrollback/source category constants."},
	{"MULTI_TYPE_", "multi-types", "Multiplayer Mission Types", "Multiplayer mission type constants."},
	{"MULTI_OPTION_", "multi-options", "Multiplayer Options", "Multiplayer option scope/permission constants."},
	{"MULTI_GAME_TYPE_", "multi-game-types", "Multiplayer Game Visibility",
	 "Multiplayer game visibility/filter constants."},
	{"SEXP_", "sexp-result", "SEXP Results", "SEXP evaluation result state constants."},
	{"COMMIT_", "commit-status", "Loadout Commit Status", "Loadout/briefing commit result constants."},
	{"SQUAD_MESSAGE_", "squad-messages", "Squad Messages", "Wingman command/squad message constants."},
	{"BUILTIN_MESSAGE_", "builtin-messages", "Built-in Messages", "Built-in message event constants."},
};

// Tells enum_check_deprecation what to say about an old name and from which version the old name
// is refused and not just warned about.
struct deprecated_enum_name_info {
	lua_enum value;
	// Inserted between quotes in the message "Use '%s' instead", so it has to read well there.
	// Names without a successor hold a phrase that begins with "nothing" in place of a constant
	// name.
	const char* replacement;
	gameversion::version deprecated_since;
};

// Keyed by name and not by constant, since an old name can share its constant with the current
// one. LE_PRESENT, for example, is both "PRESENT" and "SHIP_STATUS_PRESENT", and just the former
// is listed here.
const std::unordered_map<TQX_string, deprecated_enum_name_info>& deprecated_names()
{
	// Has to be initialized before the map below, whose entries copy it. As function-local statics
	// both are built on the first call, so the order of static initialization across source files
	// does not matter.
	static const gameversion::version v26(26, 0, 0, 0);
	static const std::unordered_map<TQX_string, deprecated_enum_name_info> map = {
		{"NONE", {LE_NONE, "SHIELD_NONE", v26}},
		{"NORMAL_CONTROLS", {LE_NORMAL_CONTROLS, "FLIGHT_CONTROL_NORMAL", v26}},
		{"LUA_STEERING_CONTROLS", {LE_LUA_STEERING_CONTROLS, "FLIGHT_CONTROL_LUA_STEERING", v26}},
		{"LUA_FULL_CONTROLS", {LE_LUA_FULL_CONTROLS, "FLIGHT_CONTROL_LUA_FULL", v26}},
		{"NORMAL_BUTTON_CONTROLS", {LE_NORMAL_BUTTON_CONTROLS, "BUTTON_CONTROL_NORMAL", v26}},
		{"LUA_ADDITIVE_BUTTON_CONTROL", {LE_LUA_ADDITIVE_BUTTON_CONTROL, "BUTTON_CONTROL_LUA_ADDITIVE", v26}},
		{"LUA_OVERRIDE_BUTTON_CONTROL", {LE_LUA_OVERRIDE_BUTTON_CONTROL, "BUTTON_CONTROL_LUA_OVERRIDE", v26}},
		{"INVALID", {LE_INVALID, "SHIP_STATUS_INVALID", v26}},
		{"NOT_YET_PRESENT", {LE_NOT_YET_PRESENT, "SHIP_STATUS_NOT_YET_PRESENT", v26}},
		{"PRESENT", {LE_PRESENT, "SHIP_STATUS_PRESENT", v26}},
		{"DEATH_ROLL", {LE_DEATH_ROLL, "SHIP_STATUS_DEATH_ROLL", v26}},
		{"EXITED", {LE_EXITED, "SHIP_STATUS_EXITED", v26}},
		{"SEXPVAR_CAMPAIGN_PERSISTENT", {LE_SEXPVAR_CAMPAIGN_PERSISTENT, "SEXPVAR_PERSIST_CAMPAIGN", v26}},
		{"SEXPVAR_NOT_PERSISTENT", {LE_SEXPVAR_NOT_PERSISTENT, "SEXPVAR_PERSIST_NONE", v26}},
		{"SEXPVAR_PLAYER_PERSISTENT", {LE_SEXPVAR_PLAYER_PERSISTENT, "SEXPVAR_PERSIST_PLAYER", v26}},
		{"VM_EXTERNAL_CAMERA_LOCKED", {LE_VM_EXTERNAL_CAMERA_LOCKED, "VM_CAMERA_LOCKED", v26}},
		{"LOCK", {LE_LOCK, "nothing (this enum was never implemented)", v26}},
		{"UNLOCK", {LE_UNLOCK, "nothing (this enum was never implemented)", v26}},
		{"CFILE_TYPE_NORMAL", {LE_CFILE_TYPE_NORMAL, "nothing (these enums were never implemented)", v26}},
		{"CFILE_TYPE_MEMORY_MAPPED",
		 {LE_CFILE_TYPE_MEMORY_MAPPED, "nothing (these enums were never implemented)", v26}},
		{"PARTICLE_DEBUG",
		 {LE_PARTICLE_DEBUG, "nothing (debug particles were removed in VNO 25.0)", gameversion::version(25, 0, 0, 0)}},
		{"PARTICLE_PERSISTENT_BITMAP",
		 {LE_PARTICLE_PERSISTENT_BITMAP, "PARTICLE_BITMAP via createPersistentParticle (this enum was never implemented)",
		  v26}},
	};
	return map;
}

// The texts the execution-context type relies on; every other current name is described by its
// group and the words of the rest of its name.
const char* const Context_descriptions[][2] = {
	{"CONTEXT_VALID", "The Lua execution context is running normally."},
	{"CONTEXT_SUSPENDED", "The context exists but is not currently active; the executor will retry later. For "
	                      "example, a game state that is on the stack but not currently at the top."},
	{"CONTEXT_INVALID", "The Lua execution context has been destroyed or is unusable."},
};

// Builds the text from the name itself unless a fixed text exists. MOUSE_LEFT_BUTTON belongs to
// the group titled "Mouse Buttons", leaves "left button" after the prefix and has bit value 1,
// which gives "Mouse Buttons: left button (bit value 1)."
TQX_string describe(const lua_enum_def_list& row)
{
	// Fixed texts are tried first, because the context names also match a group and would
	// otherwise end up as short texts like "Execution Context: valid."
	for (const auto& d : Context_descriptions) {
		if (strcmp(d[0], row.name) == 0) {
			return d[1];
		}
	}
	const lua_enum_group* group = get_enum_group_info(row.name);
	// Pointer arithmetic skips the prefix. This stays within the string because a group is
	// returned only if the name starts with its whole prefix. Without a group the offset is 0 and
	// the full name is kept.
	TQX_string words = row.name + (group != nullptr ? strlen(group->prefix) : 0);
	for (char& c : words) {
		// tolower takes an int that must be EOF or fit an unsigned char, so the cast avoids
		// undefined behaviour for negative char values.
		c = c == '_' ? ' ' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	TQX_string text = group != nullptr ? TQX_string(group->title) + ": " + words : words;
	// Tests the flag and not the number, so a constant whose value is 0 still shows it: OS_NONE
	// ends in "(bit value 0)."
	if (row.has_value) {
		text += " (bit value " + std::to_string(row.value) + ")";
	}
	return text + ".";
}

// Generated once and then kept for the life of the program. get_enum_description hands out
// pointers into these strings, so the map must not be changed after it has been built.
const std::unordered_map<TQX_string, TQX_string>& descriptions()
{
	// The lambda runs during the initialization of the static, which C++ guarantees to happen once
	// even if several threads arrive together. It also lets the map be const although it is filled
	// in a loop.
	static const std::unordered_map<TQX_string, TQX_string> map = [] {
		std::unordered_map<TQX_string, TQX_string> m;
		for (const auto& row : Enumerations) {
			// Old names are left out, so asking for the description of one gives nullptr, just as
			// for an unknown name.
			if (!is_deprecated_enum_name(row.name)) {
				m.emplace(row.name, describe(row));
			}
		}
		return m;
	}();
	return map;
}

} // namespace

// Finds the group by prefix alone and does not check that the name exists: "OS_" followed by
// anything yields the object sound group. The result is nullptr for a null name or when no prefix
// fits, as with "LOCK". The pointer refers to a static table.
const lua_enum_group* get_enum_group_info(const char* name)
{
	// strlen and strncmp below have undefined behaviour on a null pointer, so null is answered
	// here.
	if (name == nullptr) {
		return nullptr;
	}
	for (const auto& group : Enum_groups) {
		// Comparing just the length of the prefix makes this a "starts with" test. The underscore
		// that ends each prefix keeps "SEXP_" from matching "SEXPVAR_TYPE_NUMBER".
		if (strncmp(name, group.prefix, strlen(group.prefix)) == 0) {
			return &group;
		}
	}
	return nullptr;
}

// Returns text owned by the static map, which the caller may keep but must not free. A null,
// unknown or deprecated name gives nullptr, so the result needs a check before it is printed.
const char* get_enum_description(const char* name)
{
	// The lookup below turns the name into a string key, which cannot be done from a null pointer.
	if (name == nullptr) {
		return nullptr;
	}
	const auto& map = descriptions();
	const auto it = map.find(name);
	return it != map.end() ? it->second.c_str() : nullptr;
}

// Needs the exact full name, in the same case. Null counts as not deprecated, and the
// short-circuit keeps it from reaching the map. descriptions() calls this while filling its own
// map, so this function must not depend on descriptions() in turn.
bool is_deprecated_enum_name(const char* name)
{
	return name != nullptr && deprecated_names().count(name) > 0;
}

// ---- The value ------------------------------------------------------------------------------------

enum_h::enum_h(lua_enum n) : index(n)
{
	// The value stays unset for constants without a bit value. That absence, and not a value of 0,
	// is what later marks a handle as unable to be combined.
	if (const auto* row = first_row_of(n); row != nullptr && row->has_value) {
		value = row->value;
	}
}

// A handle's own name takes precedence over the table, which is how combinations and values
// received from the network get a printable name. Otherwise the first row for the index supplies
// it. An index without a row gives an empty string, which enum_tostring turns into "<INVALID>".
TQX_string enum_h::getName() const
{
	if (name) {
		return *name;
	}
	const auto* row = first_row_of(index);
	return row != nullptr ? row->name : "";
}

// A combination counts as valid although its index stands for no single constant, hence the
// separate test. Code that needs one specific constant must exclude ENUM_COMBINATION itself, as
// enum_handle_value does.
bool enum_h::isValid() const
{
	return static_cast<int32_t>(index) < ENUM_NEXT_INDEX || index == ENUM_COMBINATION;
}

namespace {

// Both operands must have a value, because the optionals are dereferenced without a test; the two
// operators below assert this first. With OS_MAIN (2) and OS_ENGINE (4), OR gives 6, and AND of
// that result with OS_ENGINE gives 4. The result keeps the combination index even when its value
// equals that of a single constant.
enum_h combine(const enum_h& l, const enum_h& other, last_combine_op op)
{
	// The constructor finds no table row for this index and leaves the value empty, so value, name
	// and last_op have to be filled in below.
	enum_h out(ENUM_COMBINATION);
	out.value = op == last_combine_op::OR ? (*l.value | *other.value) : (*l.value & *other.value);
	// Parentheses are needed only where the operators mix. If an operand was last built with the
	// other operator, its name is wrapped so the text keeps the real grouping. Thus the name of an
	// OR result gets parentheses when it is ANDed, while a chain of ORs stays flat.
	const last_combine_op other_op = op == last_combine_op::OR ? last_combine_op::AND : last_combine_op::OR;
	auto part = [other_op](const enum_h& e) {
		return e.last_op == other_op ? "(" + e.getName() + ")" : e.getName();
	};
	out.name = part(l) + (op == last_combine_op::OR ? " | " : " & ") + part(other);
	// Remembered so that a later combine can decide whether this result's name needs parentheses.
	out.last_op = op;
	return out;
}

} // namespace

// Meant for callers that already know both sides have bit values; a missing one is a programming
// error and hits the assertion. Scripts go through enum_combine, which tests the same condition
// first and answers with an invalid enumeration.
enum_h operator&(const enum_h& l, const enum_h& other)
{
	Assertion(l.value && other.value, "Tried to and-combine non-combinable enums %s and %s!", l.getName().c_str(),
	          other.getName().c_str());
	return combine(l, other, last_combine_op::AND);
}

// Has the same precondition as the AND operator. Being a bitwise OR and not a sum, it leaves the
// value alone when a flag is added twice: 2 | 2 stays 2.
enum_h operator|(const enum_h& l, const enum_h& other)
{
	Assertion(l.value && other.value, "Tried to or-combine non-combinable enums %s and %s!", l.getName().c_str(),
	          other.getName().c_str());
	return combine(l, other, last_combine_op::OR);
}

// Works on the name that getName reports. An alias that shares its constant with a current name is
// therefore noticed only if the handle carries the old name itself, because a table lookup for
// LE_NONE would yield "SHIELD_NONE". Null and invalid handles are ignored, so callers may pass
// them without a test.
void enum_check_deprecation(lua_State* L, const enum_h* e)
{
	if (e == nullptr || !e->isValid()) {
		return;
	}
	const TQX_string name = e->getName();
	const auto& map = deprecated_names();
	const auto it = map.find(name);
	// Also the way out for combinations, as a composed name such as "OS_MAIN | OS_ENGINE" is not a
	// key of the map.
	if (it == map.end()) {
		return;
	}
	const auto& info = it->second;
	const TQX_string version = gameversion::format_version(info.deprecated_since);
	// The same old name is an error for a mod that targets the deprecating version or a later one,
	// and a warning for a mod that targets an earlier one. This lets existing mods keep running.
	// PARTICLE_DEBUG has its own threshold of 25.0, while the other entries use 26.0.
	if (mod_supports_version(info.deprecated_since.major, info.deprecated_since.minor, info.deprecated_since.build)) {
		os::dialogs::LuaError(L,
		                      "Enumeration '%s' is deprecated since version %s and cannot be used if the mod targets "
		                      "that version or higher. Use '%s' instead.",
		                      name.c_str(), version.c_str(), info.replacement);
	} else {
		Warning(LOCATION, "Enumeration '%s' is deprecated from version %s and should be replaced with '%s'.",
		        name.c_str(), version.c_str(), info.replacement);
	}
}

// ---- Network form ---------------------------------------------------------------------------------

namespace {

// Appends four bytes and moves packet_size past them. If there is no room it throws before
// touching the buffer or the size, so a failed call leaves the packet as it was.
void write_int(int32_t v, ubyte* data, int& packet_size)
{
	// The end of the data must stay strictly below MAX_PACKET_SIZE, so a write that would fill the
	// buffer to its last byte is refused too.
	if (packet_size < 0 || packet_size + 4 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	// memcpy is used because the position in the packet need not be aligned for an int32_t. The
	// bytes go out in the machine's own order, and read_int takes them back the same way.
	memcpy(data + packet_size, &v, 4);
	packet_size += 4;
}

// Counterpart of write_int. The offset moves on after the copy, so consecutive calls read
// consecutive numbers.
int32_t read_int(const ubyte* data, int& offset)
{
	// Must come before the copy, since the offset and the length of the data depend on what a peer
	// has sent.
	net_require(offset, 4);
	int32_t v = 0;
	memcpy(&v, data + offset, 4);
	offset += 4;
	return v;
}

} // namespace

// Writes the index, followed by the value for a combination: 4 bytes for a plain constant and 8
// for a combination. The value of a plain constant is not sent because the receiver finds it in
// its own table, so both sides need the same numbering of the constants. enum_deserialize must
// read exactly this layout.
void enum_serialize(lua_State*, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data, int& packet_size)
{
	enum_h e;
	value.getValue(get_l_Enum()->Get(&e));
	const int start = packet_size;
	write_int(e.index, data, packet_size);
	if (e.index == ENUM_COMBINATION) {
		try {
			write_int(e.value.value_or(0), data, packet_size);
		} catch (...) {
			// The index may already be in the packet when the second write fails. Restoring the
			// size drops it again, so the caller never sees half an enumeration, and the exception
			// is then passed on.
			packet_size = start;
			throw;
		}
	}
}

// A peer's number outside the constants and the combination reads as an invalid value.
void enum_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// Reading goes through a local cursor, and offset is updated at the very end. If the packet
	// ends too early and a read throws, neither offset nor the storage at data_ptr has been
	// changed.
	int read = offset;
	const int32_t index = read_int(data, read);
	// Checked on the raw number before the cast to lua_enum. The lower bound matters because the
	// number is signed and may arrive negative.
	const bool known = (index >= 0 && index < ENUM_NEXT_INDEX) || index == ENUM_COMBINATION;
	enum_h e(known ? static_cast<lua_enum>(index) : ENUM_INVALID);
	if (index == ENUM_COMBINATION) {
		e.value = read_int(data, read);
		// The composed name is not transmitted, so the receiver shows this fixed text. Without it
		// getName would find no row and return an empty string.
		e.name = "<network transmitted enum>";
	}
	// Constructs the object in raw storage supplied by the caller, which must be large enough and
	// aligned for an enum_h and must not already hold a live one. Whoever owns the storage has to
	// end the object's life.
	new (data_ptr) enum_h(std::move(e));
	offset = read;
}

// ---- Script entries -------------------------------------------------------------------------------

namespace {

// Common answer when an operation cannot give a usable enumeration: the script receives a
// default-constructed handle and can go on. The result is the return count that Lua expects from
// the calling function.
int set_invalid(lua_State* L)
{
	return ade_set_error(L, "o", get_l_Enum()->Set(enum_h()));
}

int enum_newindex(lua_State* L)
{
	// GetPtr gives access to the object held by the script and not to a copy, so the write to
	// e->index below changes the script's own variable.
	enum_h* e = nullptr;
	enum_h* key = nullptr;
	if (!ade_get_args(L, "oo", get_l_Enum()->GetPtr(&e), get_l_Enum()->GetPtr(&key))) {
		return set_invalid(L);
	}
	enum_check_deprecation(L, key);
	// Constant handles are shared, and a write through one would alter it for other script code.
	// For them the assignment is skipped without an error, and the result is built from the
	// unchanged handle.
	if (!e->is_constant) {
		e->index = key->index;
	}
	return ade_set_args(L, "o", get_l_Enum()->Set(*e));
}
// Constructed during static initialization, which attaches the function to the enumeration type.
// The type is obtained through a call to get_l_Enum() because C++ does not fix the initialization
// order of objects in different source files.
const ade_func l_Enum_newindex("__newindex", enum_newindex, *get_l_Enum(), "enumeration",
                               "Sets enumeration to specified value (if it is not a global)", "enumeration",
                               "enumeration");

int enum_tostring(lua_State* L)
{
	enum_h* e = nullptr;
	if (!ade_get_args(L, "o", get_l_Enum()->GetPtr(&e))) {
		return ade_set_args(L, "s", "<INVALID>");
	}
	enum_check_deprecation(L, e);
	const TQX_string name = e->getName();
	// A handle may pass isValid and still have no name, if its index has no table row. The second
	// test makes such a handle print "<INVALID>" and not an empty string.
	return ade_set_args(L, "s", e->isValid() && !name.empty() ? name : TQX_string("<INVALID>"));
}
const ade_func l_Enum_tostring("__tostring", enum_tostring, *get_l_Enum(), nullptr, "Returns enumeration name",
                               "string", "Enumeration name, or \"<INVALID>\" if invalid");

int enum_eq(lua_State* L)
{
	enum_h* a = nullptr;
	enum_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Enum()->GetPtr(&a), get_l_Enum()->GetPtr(&b))) {
		return ade_set_error(L, "b", false);
	}
	enum_check_deprecation(L, a);
	enum_check_deprecation(L, b);
	// Combinations share one index, so comparing indexes would make OS_MAIN | OS_ENGINE equal to
	// any other combination. The values decide instead, for example 6 against 6.
	if (a->index == ENUM_COMBINATION) {
		return ade_set_args(L, "b", a->value == b->value);
	}
	return ade_set_args(L, "b", a->index == b->index);
}
const ade_func l_Enum_eq("__eq", enum_eq, *get_l_Enum(), "enumeration", "Compares the two enumerations for equality",
                         "boolean", "true if equal, false otherwise");

// One body serves both operators: Or selects OR, bound to + in scripts, or AND, bound to *.
// OS_MAIN + OS_ENGINE gives 2 | 4 = 6, but OS_MAIN + OS_MAIN gives 2 and not 4, since the plus
// sign does not add.
template <bool Or>
int enum_combine(lua_State* L)
{
	enum_h* a = nullptr;
	enum_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Enum()->GetPtr(&a), get_l_Enum()->GetPtr(&b))) {
		return set_invalid(L);
	}
	enum_check_deprecation(L, a);
	enum_check_deprecation(L, b);
	// Must run before the operators, which assert on a missing value. The tests on value ask
	// whether one is present, not whether it is nonzero, so OS_NONE with value 0 is accepted.
	if (!a->isValid() || !b->isValid() || !a->value || !b->value) {
		return set_invalid(L);
	}
	return ade_set_args(L, "o", get_l_Enum()->Set(Or ? (*a | *b) : (*a & *b)));
}
const ade_func l_Enum_add("__add", enum_combine<true>, *get_l_Enum(), "enumeration",
                          "Calculates the logical OR of the two enums. Only applicable for certain bitfield enums "
                          "(OS_*, DC_*, ...)",
                          "enumeration",
                          "Result of the OR operation. Invalid enum if input was not a valid enum or a bitfield enum.");
const ade_func l_Enum_mul("__mul", enum_combine<false>, *get_l_Enum(), "enumeration",
                          "Calculates the logical AND of the two enums. Only applicable for certain bitfield enums "
                          "(OS_*, DC_*, ...)",
                          "enumeration",
                          "Result of the AND operation. Invalid enum if input was not a valid enum or a bitfield "
                          "enum.");

// Returns the position of the constant in the numbering, not its bit value. Different combinations
// give the same number here because they share one index; Value tells them apart.
int enum_IntValue(lua_State* L)
{
	enum_h* e = nullptr;
	if (!ade_get_args(L, "o", get_l_Enum()->GetPtr(&e))) {
		return ade_set_args(L, "i", -1);
	}
	// Reads and writes of the property come through the same function, and the second upvalue is
	// true for a write. A write is reported as an error and returns 0 results to Lua.
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		os::dialogs::LuaError(L, "IntValue is read only!");
		return 0;
	}
	enum_check_deprecation(L, e);
	return ade_set_args(L, "i", static_cast<int>(e->index));
}
const ade_virtvar l_Enum_IntValue("IntValue", enum_IntValue, *get_l_Enum(), "enumeration",
                                  "Integer (index) value of the enum", "number", "Current index value of the enum",
                                  gameversion::version(23, 0, 0, 0), "Deprecated in favor of Value");

// Gives 0 for OS_NONE, which has a bit value of 0, and -1 for ALPHABLEND_NONE, which has none. An
// argument that is not an enumeration also gives -1.
int enum_Value(lua_State* L)
{
	enum_h* e = nullptr;
	if (!ade_get_args(L, "o", get_l_Enum()->GetPtr(&e))) {
		return ade_set_args(L, "i", -1);
	}
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		os::dialogs::LuaError(L, "Value is read only!");
		return 0;
	}
	enum_check_deprecation(L, e);
	return ade_set_args(L, "i", e->value.value_or(-1));
}
const ade_virtvar l_Enum_Value("Value", enum_Value, *get_l_Enum(), "enumeration",
                               "Internal bitfield value of the enum. -1 if the enum is not a bitfield", "number",
                               "Integer value of the enum");

} // namespace

} // namespace api
} // namespace scripting

namespace scripting {

// Lets C++ code read the index from a Lua value without going through the argument parser. The
// result says whether the value is an enumeration at all, and *valid says whether it names a
// single constant. When false is returned, neither output has been written, so callers must test
// the result first.
bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid)
{
	lua_State* L = value.getLuaState();
	if (L == nullptr || value.getValueType() != luacpp::ValueType::USERDATA) {
		return false;
	}
	// The type check and lua_touserdata work on a stack slot, so the value is pushed for a moment.
	// Both paths below pop it again, which leaves the stack as the caller had it.
	value.pushValue(L);
	// Has to come before the cast further down, because lua_touserdata returns the block of any
	// full userdata without looking at its type.
	const bool is_enum = luacpp::convert::ade_odata_is_userdata_type(L, -1, api::l_Enum);
	if (!is_enum) {
		lua_pop(L, 1);
		return false;
	}
	const auto* e = static_cast<const api::enum_h*>(lua_touserdata(L, -1));
	// The pointer is still used after this pop. Lua keeps a userdata block in place while
	// something refers to it, and the value passed in still does.
	lua_pop(L, 1);
	*index = e->index;
	*valid = e->isValid() && e->index != api::ENUM_COMBINATION;
	// True also covers an invalid enumeration or a combination. In those cases *index is filled in
	// but *valid is false, because the index does not stand for one constant.
	return true;
}

} // namespace scripting
