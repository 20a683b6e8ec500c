#pragma once

// Key commands: the per-frame key processing that turns pressed keys and bound inputs into the
// player's pending control actions, and the handlers that perform them.

#include "globalincs/pstypes.h"

#include <cstddef>

#define NUM_BUTTON_FIELDS 5

// The control actions pending this frame, one bit an action.
struct button_info {
	uint status[NUM_BUTTON_FIELDS] = {};
};

void button_info_set(button_info* bi, int n);
void button_info_unset(button_info* bi, int n);
int button_info_query(const button_info* bi, int n);
void button_info_clear(button_info* bi);
void button_strip_noncritical_keys(button_info* bi);
void button_info_do(button_info* bi);

void game_process_keys();
void process_player_ship_keys(int k);
void process_set_of_keys(int key, int count, const int* list);
bool key_is_targeting(int n);

int button_function_demo_valid(int n);
int button_function(int n);
struct net_player;
int button_function_critical(int n, net_player* p = nullptr);

void game_do_end_mission_popup();

#define BANK_SWITCH_DELAY 250
#define MAX_TIME_MULTIPLIER 64
#define MAX_TIME_MULTIPLIER_RETAIL 4
#define MAX_TIME_DIVIDER 4
#define MAX_TIME_DIVIDER_RETAIL 1

// The script button-control modes.
extern int lua_game_control_buttons;
#define LUA_BUTTON_NORMAL 0
#define LUA_BUTTON_OVERRIDE 1
#define LUA_BUTTON_ADDITIVE 2
#define LUA_BUTTON_POLL_ALL 4

// The divisors of the natural numbers, for cycling how many guns of a bank fire together.
class factor_table {
  public:
	explicit factor_table(size_t size);
	void resize(size_t size);
	int getNext(int n, int current);
	static bool isNaturalNumberFactor(int factor, int n);

  private:
	TQX_vector<TQX_vector<int>> m_table;
};
extern factor_table ftables;
