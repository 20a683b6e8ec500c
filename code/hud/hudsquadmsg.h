#pragma once

// Sets the wings of the squadron display (Squadron_wings), five slots of wing indexes (-1 empty).
// Least version: the slots are taken as given.
void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5]);

#include "globalincs/pstypes.h"

class object;
class ship;
class ship_info;
class ship_subsys;
struct ai_info;
struct wing;
struct reinforcements;

// One order a player can give wingmen: its names, its localization and the two numbers the comm
// menu orders by.
struct player_order {
	// Fixed number of a built-in order (0 to 16); 999999 for an order a script added.
	int legacy_id = 0;
	TQX_string parse_name;
	TQX_string hud_name;
	int hud_xstr = -1; // localization id of hud_name, -1 for none
	TQX_string localized_name;
	int lua_id = -1; // operator number of a script order, -1 for a built-in one
	// Creation rank, unique for the life of the program; a move keeps it.
	int ordering = 0;

	player_order(TQX_string parsename, TQX_string hudname, int hudxstr, int luaid, int legacyid);
	player_order(const player_order&) = default;
	player_order(player_order&&) = default;
	player_order& operator=(const player_order&) = default;
	player_order& operator=(player_order&&) = default;
	~player_order() = default;

	// localized_name becomes hud_name in the current language.
	void localize();

  private:
	static int orderingCounter;
};
// The legacy id of every order a script adds.
#define PLAYER_ORDER_SCRIPT_LEGACY_ID 999999
// The player order table.
extern TQX_vector<player_order> Player_orders;
// Entries of the built-in order table.
extern int Num_player_orders;

// The index of the player order whose table name is exactly name, else -1.
int player_order_lookup(const char* name);

// ---- Orders and their validity -----------------------------------------------------------------------

// Built-in order indexes; after hud_init_comm_orders an order's index is its legacy id.
enum : int {
	NO_ORDER_ITEM = 0,
	ATTACK_TARGET_ITEM = 1,
	DISABLE_TARGET_ITEM = 2,
	DISARM_TARGET_ITEM = 3,
	PROTECT_TARGET_ITEM = 4,
	IGNORE_TARGET_ITEM = 5,
	FORMATION_ITEM = 6,
	COVER_ME_ITEM = 7,
	ENGAGE_ENEMY_ITEM = 8,
	CAPTURE_TARGET_ITEM = 9,
	REARM_REPAIR_ME_ITEM = 10,
	ABORT_REARM_REPAIR_ITEM = 11,
	STAY_NEAR_ME_ITEM = 12,
	STAY_NEAR_TARGET_ITEM = 13,
	KEEP_SAFE_DIST_ITEM = 14,
	DEPART_ITEM = 15,
	DISABLE_SUBSYSTEM_ITEM = 16,
};
#define NUM_COMM_ORDER_TYPES 6

// Orders offered to all fighters, orders needing a hostile target, a friendly target, any target.
extern const TQX_set<size_t> default_messages;
extern const TQX_set<size_t> enemy_target_messages;
extern const TQX_set<size_t> friendly_target_messages;
extern const TQX_set<size_t> target_messages;
// Texts of the top-level comm menu items.
extern TQX_string Comm_order_types[NUM_COMM_ORDER_TYPES];

// Comm menu state the validity tests read; owned by the comm menu.
extern bool Msg_enemies;
extern int Msg_shortcut_command;
extern int Squad_msg_mode;
extern int Msg_instance;
#define SM_MODE_SHIP_COMMAND 4

// Game start, after the localization tables: menu texts, localized orders, orders sorted by legacy id.
void hud_init_comm_orders();
const char* comm_order_get_text(int item);
const TQX_string& hud_squadmsg_get_order_name(int command);
int hud_squadmsg_get_order_scripting_enum(int command);
// Menus list orders by creation rank, not by index.
bool hud_order_comparator(size_t a, size_t b);
// Fighters, bombers, freighters and transports lose their protection when ordered attacked.
bool override_protect_ship_type(ship_info* sip);
bool hud_squadmsg_can_rearm(ship* shipp);
bool hud_squadmsg_enemies_present();
bool hud_squadmsg_exist_fighters();
bool hud_squadmsg_ship_valid(ship* shipp, object* objp = nullptr);
bool hud_squadmsg_ship_order_valid(int shipnum, int order);
bool hud_squadmsg_wing_valid(wing* wingp);
int hud_squadmsg_count_ships(bool add_to_menu);
int hud_squadmsg_count_wings(bool add_to_menu);
bool hud_squadmsg_is_target_order_valid(size_t order, ai_info* aip = nullptr, bool isWing = false);

// ---- Issuing orders ----------------------------------------------------------------------------------

// player_num: -1 for the local player, else the network player whose order the server carries out.
// update_history: 0 leave, 1 complete the last entry, 2 append and complete.
int hud_squadmsg_send_ship_command(int shipnum, int command, bool send_message, int update_history,
                                   int player_num = -1);
// 1 only when a reply was sent.
int hud_squadmsg_send_wing_command(int wingnum, int command, bool send_message, int update_history,
                                   int player_num = -1);
void hud_squadmsg_send_to_all_fighters(int command, int player_num = -1);
int enemy_message(int message);
void hud_add_issued_order(const char* name, int order);
void hud_update_last_order(const char* target, int order_source, int special_index);
// True when a script overrides the order.
bool hud_squadmsg_run_order_issued_hook(int command, ship* sendingShip, ship* recipientShip, wing* recipientWing,
                                        ship* targetShip, ship_subsys* subsys);
void hud_squadmsg_repair_rearm(bool toggle_state, object* objp = nullptr);
void hud_squadmsg_repair_rearm_abort(bool toggle_state, object* obj = nullptr);
bool hud_squadmsg_reinforcement_can_arrive(reinforcements& reinforcement, int arrival_cue);
void hud_squadmsg_call_reinforcement(reinforcements& reinforcement, int player_num = -1);

// Kinds of a client's order packet.
enum : int { SQUADMSG_KIND_SHIP = 1, SQUADMSG_KIND_WING = 2, SQUADMSG_KIND_ALL = 3, SQUADMSG_KIND_REINFORCEMENT = 4 };
// Server side: whether the order a client's packet asks for may be carried out for that player
// (player_num from the connection, never from the packet); false refuses and logs it.
bool hud_squadmsg_server_order_allowed(int player_num, int kind, int index, int command);

// One issued order; names are indexes into the mission's name list (get_parse_name_index).
struct squadmsg_history {
	int order_to = -1;      // -1: all fighters
	int order = -1;         // index into Player_orders
	int target = -1;
	int order_from = -1;    // ship index of the issuer
	int special_index = -1; // subsystem of a "Destroy subsystem" order
	fix order_time = 0;
};
// The orders issued in this mission, oldest first.
extern TQX_vector<squadmsg_history> Squadmsg_history;

// Whether the history holds a matching order; delay in seconds (0: any time), target, issuer and
// special argument may be null. An unknown order name is warned about once and gives false.
bool hud_query_order_issued(const char* to, const char* order_name, const char* target_name, int timestamp,
                            const char* from, const char* special_argument);

// ---- Comm menu ---------------------------------------------------------------------------------------

#include "io/timer.h"

class ship_subsys;

// One row of the comm menu.
struct mmode_item {
	int instance = 0; // ship, wing, order, reinforcement index or script operator, by mode
	int active = 0;   // 1 selectable, 0 greyed, -1 hidden
	TQX_string text;
};

#define SM_MODE_TYPE_SELECT 1
#define SM_MODE_SHIP_SELECT 2
#define SM_MODE_WING_SELECT 3
#define SM_MODE_SHIP_COMMAND 4
#define SM_MODE_WING_COMMAND 5
#define SM_MODE_REINFORCEMENTS 6
#define SM_MODE_REPAIR_REARM 7
#define SM_MODE_REPAIR_REARM_ABORT 8
#define SM_MODE_ALL_FIGHTERS 9
#define SM_MODE_GENERAL 10

// Msg_instance of the all-fighters command menu.
#define SQUADMSG_ALL_FIGHTERS (-999)
#define SQUADMSG_ROWS_PER_PAGE 10
// Number keys 1..9, 0, then Page Up and Page Down.
#define SQUADMSG_NUM_KEYS 12

extern TQX_vector<mmode_item> MsgItems;
extern int Squad_msg_mode;
extern int Msg_instance;
extern int Msg_shortcut_command; // -1: none pending
extern char Squad_msg_title[256];
extern TQX_string Lua_sqd_msg_cat;
extern bool Rebuild_MsgItems;
// First row of the page (a multiple of ten) and the highlighted row within it.
extern int First_menu_item;
extern int Selected_menu_item;
extern bool Display_selector;
extern int Msg_key;
extern bool Msg_key_set_from_scripting;
extern int Msg_key_used;
// Until it elapses menu keys are swallowed even with the menu closed.
extern TIMESTAMP Msg_eat_key_timestamp;
// The menu closes by itself when this elapses.
extern TIMESTAMP Msg_mode_timestamp;
extern int Msg_target_objnum;
extern ship_subsys* Msg_targeted_subsys;
extern bool Msg_enemies;
extern const int keys_used[SQUADMSG_NUM_KEYS];

void hud_squadmsg_toggle();
void hud_enemymsg_toggle();
void hud_squadmsg_start();
void hud_squadmsg_end();
void hud_squadmsg_do_mode(int mode);
// True when the key belongs to the menu (open, or just closed by a key) and is no flight control.
int hud_squadmsg_read_key(int k);
// The row chosen this frame, -1 for none.
int hud_squadmsg_get_key();
int hud_squadmsg_get_total_keys();
void hud_squadmsg_page_up();
void hud_squadmsg_page_down();
void hud_squadmsg_selection_move(bool up);
void hud_squadmsg_selection_select();
// A script chooses row selection of the current mode.
void Hud_set_lua_key(int selection);
void hud_squadmsg_shortcut(int command);
void hud_squadmsg_rearm_shortcut();
// False when no shortcut order is pending or the set is empty: the key then selects the hotkey set.
bool hud_squadmsg_hotkey_select(int k);

void hud_squadmsg_type_select();
void hud_squadmsg_ship_select();
void hud_squadmsg_wing_select();
void hud_squadmsg_ship_command();
void hud_squadmsg_wing_command();
void hud_squadmsg_reinforcement_select();
void hud_squadmsg_msg_all_fighters();
void hud_squadmsg_msg_general();

// Appends a row to the comm menu being built.
void hud_squadmsg_menu_add_item(int instance, int active, const char* text);

// How many reinforcements of the team can be called now.
int hud_squadmsg_reinforcements_available(int team);
