#pragma once

// Sets the wings of the squadron display (Squadron_wings), five slots of wing indexes (-1 empty).
// Least version: the slots are taken as given.
void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5]);

// Squad messages: the least the start-up sequence calls until the HUD lands.

#include "globalincs/pstypes.h"

void hud_init_comm_orders();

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

// One issued order; names are indexes into the mission's name list (get_parse_name_index).
struct squadmsg_history {
	int order_to = -1;      // -1: all fighters
	int order = -1;         // index into Player_orders
	int target = -1;
	int order_from = -1;    // ship index of the issuer
	int special_index = -1; // subsystem of a "Destroy subsystem" order
	fix order_time = 0;
};
// The orders issued in this mission, oldest first. Least version: filled by callers until the comm
// menu lands.
extern TQX_vector<squadmsg_history> Squadmsg_history;

// Whether the history holds a matching order; delay in seconds (0: any time), target, issuer and
// special argument may be null. Least version until the comm menu lands: the issuer is not
// compared and a subsystem order needs its special argument.
bool hud_query_order_issued(const char* to, const char* order_name, const char* target_name, int timestamp,
                            const char* from, const char* special_argument);

// ---- Comm menu keys ----------------------------------------------------------------------------------
// Least versions until the comm menu lands: the menu never opens and takes no key.

void hud_squadmsg_toggle();
// True when the open menu took the key.
int hud_squadmsg_read_key(int k);
void hud_squadmsg_shortcut(int command);
void hud_squadmsg_rearm_shortcut();
void hud_squadmsg_hotkey_select(int k);
void hud_squadmsg_selection_move(bool up);
void hud_squadmsg_selection_select();

// Whether the team can call reinforcements. Least version until the comm menu lands: never.
bool hud_squadmsg_reinforcements_available(int team);
