// The comm menu: opening and closing, the ten menu modes and the rows each builds, paging, the keys
// that pick rows, the time-out and the order shortcuts. Orders themselves go out through the order
// functions beside it; the comm menu gauge draws the state kept here.

#include "hud/hudsquadmsg.h"

#include "ai/ai.h"
#include "ai/ailua.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudsquadmsg_multi_least.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionhotkey.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "weapon/emp.h"

#include <algorithm>

namespace scripting {
namespace hooks {
// A const at namespace scope has internal linkage unless declared extern first, so this
// declaration is what lets other source files link to the hook.
extern const std::shared_ptr<OverridableHook<>> OnHudCommMenuOpened;
const std::shared_ptr<OverridableHook<>> OnHudCommMenuOpened = OverridableHook<>::Factory(
	"On HUD Comm Menu Opened",
	"Invoked when the HUD comm menu, or squad message menu, is displayed.",
	{{"Player", "object", "The player object."}});
extern const std::shared_ptr<OverridableHook<>> OnHudCommMenuClosed;
const std::shared_ptr<OverridableHook<>> OnHudCommMenuClosed = OverridableHook<>::Factory(
	"On HUD Comm Menu Closed",
	"Invoked when the HUD comm menu, or squad message menu, is hidden.",
	{{"Player", "object", "The player object."}});
} // namespace hooks
} // namespace scripting

// Rows of the current mode. What instance holds depends on the builder: a ship or wing for
// recipients, an order index for commands, an index into Reinforcements, or a Lua order id. An
// active value above 0 can be chosen, 0 is greyed and -1 is hidden.
TQX_vector<mmode_item> MsgItems;
int Squad_msg_mode = SM_MODE_TYPE_SELECT;
// Recipient whose orders are being listed: a ship index, a wing index or All_fighters, depending
// on the mode that follows.
int Msg_instance = 0;
// Order waiting for a recipient, or -1 when the menu was opened without a shortcut. While it is
// set, picking a recipient sends the order at once.
int Msg_shortcut_command = -1;
char Squad_msg_title[256] = {};
TQX_string Lua_sqd_msg_cat;
// Makes the ship, wing and reinforcement lists refill on their next frame; the type and command
// modes refill on every frame regardless. The cursor functions do nothing while it is set.
bool Rebuild_MsgItems = true;
// Index in MsgItems of the top row of the page. Selected_menu_item counts from this row, so the
// row under the cursor is the sum of both.
int First_menu_item = -1;
int Selected_menu_item = -1;
bool Display_selector = false;
// Pending input, -1 for none. It holds a key code, or a row index when Msg_key_set_from_scripting
// is set.
int Msg_key = -1;
bool Msg_key_set_from_scripting = false;
int Msg_key_used = 0;
TIMESTAMP Msg_eat_key_timestamp = TIMESTAMP::immediate();
TIMESTAMP Msg_mode_timestamp = TIMESTAMP::never();
// Target and subsystem last seen by the menu. hud_squadmsg_do_frame compares them with the
// player's current ones to notice a change.
int Msg_target_objnum = -1;
ship_subsys* Msg_targeted_subsys = nullptr;
bool Msg_enemies = false;

// Position matters: the index of a number key is its row offset on the page, so KEY_0 at index 9
// picks the tenth row. The paging keys stay last so that hud_squadmsg_get_total_keys can leave
// them out by returning a smaller count.
const int keys_used[SQUADMSG_NUM_KEYS] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6,
                                          KEY_7, KEY_8, KEY_9, KEY_0, KEY_PAGEUP, KEY_PAGEDOWN};

namespace {

constexpr int Menu_timeout_ms = 8000;
constexpr int Key_eat_ms = 300;
constexpr int Rows_per_page = SQUADMSG_ROWS_PER_PAGE;
constexpr int All_fighters = SQUADMSG_ALL_FIGHTERS;
// Rows of the type menu.
enum { Type_ships, Type_wings, Type_all_fighters, Type_reinforcements, Type_rearm, Type_abort, Type_fixed };
constexpr int Player_dead_modes = GM_DEAD_DIED | GM_DEAD_BLEW_UP | GM_DEAD_ABORTED;
constexpr int Netplayer_no_menu = NETINFO_FLAG_OBSERVER | (1 << 8);

bool menu_open()
{
	return Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE);
}

bool multi_observer()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & Netplayer_no_menu);
}

int local_net_player_num()
{
	// Net_player points into Net_players, so the pointer difference is the player's index.
	return Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
}

bool can_message()
{
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return true;
	}
	return !multi_observer() && multi_can_message(local_net_player_num());
}

bool player_on_traitor_team()
{
	return Player_ship != nullptr && Player_ship->team == Iff_traitor;
}

void set_title(const char* text)
{
	strncpy(Squad_msg_title, text, sizeof(Squad_msg_title) - 1);
	// strncpy writes no terminator when the text fills the buffer, so the last byte is set by
	// hand.
	Squad_msg_title[sizeof(Squad_msg_title) - 1] = '\0';
}

void restart_timeout()
{
	Msg_mode_timestamp = _timestamp(Menu_timeout_ms);
}

int player_target_objnum()
{
	return Player_ai != nullptr ? Player_ai->target_objnum : -1;
}

ship_subsys* player_targeted_subsys()
{
	return Player_ai != nullptr ? Player_ai->targeted_subsys : nullptr;
}

// Also rejects -1, so the "no key" result of hud_squadmsg_get_key can be tested with the same
// call.
bool valid_row(int k)
{
	return k >= 0 && k < static_cast<int>(MsgItems.size());
}

// Scripts hand in row indexes directly; a row that does not exist or cannot be chosen is refused so
// that no mode reads past its list or gives an order the menu shows as unavailable.
int checked_script_row(int k)
{
	if (!valid_row(k) || MsgItems[static_cast<size_t>(k)].active <= 0) {
		mprintf(("Comm menu: scripted selection %d ignored (%d rows)\n", k, static_cast<int>(MsgItems.size())));
		return -1;
	}
	return k;
}

void play_game_sound(GameSounds id)
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(id)));
}

// The rearm and abort rows of the type menu under the hide setting: hidden, else greyed.
void hide_or_grey(mmode_item& item)
{
	item.active = Hide_main_rearm_items_in_comms_gauge ? -1 : 0;
}

} // namespace

void hud_squadmsg_menu_add_item(int instance, int active, const char* text)
{
	MsgItems.push_back({instance, active, text != nullptr ? text : ""});
}

void hud_init_squadmsg()
{
	Msg_eat_key_timestamp = _timestamp();
	Squadmsg_history.clear();
}

// Switches mode and returns to the top of an empty list. The new mode's rows are built when
// hud_squadmsg_do_frame next runs, so anything needed from the old rows must be copied before this
// call.
void hud_squadmsg_do_mode(int mode)
{
	Squad_msg_mode = mode;
	MsgItems.clear();
	Rebuild_MsgItems = true;
	First_menu_item = 0;
	Selected_menu_item = 0;
}

void hud_squadmsg_start()
{
	using namespace scripting;
	const bool hook = hooks::OnHudCommMenuOpened->isActive();
	const auto params = hook_param_list(hook_param("Player", 'o', Player_obj));
	// An overriding script gets its hook run and the setup below is skipped, including the sound.
	// The open flag is not touched here; hud_squadmsg_toggle flips it afterwards.
	if (hook && hooks::OnHudCommMenuOpened->isOverride(NoConditions{}, params)) {
		hooks::OnHudCommMenuOpened->run(params);
		return;
	}
	Msg_key = -1;
	Msg_key_set_from_scripting = false;
	Rebuild_MsgItems = true;
	MsgItems.clear();
	First_menu_item = 0;
	Selected_menu_item = 0;
	Display_selector = Always_show_selected_item_in_comms_gauge;
	Squad_msg_mode = SM_MODE_TYPE_SELECT;
	restart_timeout();
	// Cleared on every normal opening, so a shortcut has to store its command after the menu has
	// been opened.
	Msg_shortcut_command = -1;
	// Taking the current target now means the first frame does not mistake it for a change and
	// restart the time-out.
	Msg_target_objnum = player_target_objnum();
	Msg_targeted_subsys = player_targeted_subsys();
	Msg_enemies = false;
	play_game_sound(GameSounds::SQUADMSGING_ON);
	if (hook) {
		hooks::OnHudCommMenuOpened->run(params);
	}
}

void hud_squadmsg_end()
{
	using namespace scripting;
	const bool hook = hooks::OnHudCommMenuClosed->isActive();
	const auto params = hook_param_list(hook_param("Player", 'o', Player_obj));
	if (hook && hooks::OnHudCommMenuClosed->isOverride(NoConditions{}, params)) {
		hooks::OnHudCommMenuClosed->run(params);
		return;
	}
	// The closing sound is left out while a message is playing.
	if (!message_is_playing()) {
		play_game_sound(GameSounds::SQUADMSGING_OFF);
	}
	if (hook) {
		hooks::OnHudCommMenuClosed->run(params);
	}
	Squad_msg_title[0] = '\0';
}

// Opens or closes the menu, and is the way the modes close it once an order has gone out. Under
// local EMP it does neither. Death and observer status block opening only, so a menu that is
// already open can still be closed after the player dies.
void hud_squadmsg_toggle()
{
	if (Player == nullptr || emp_active_local()) {
		return;
	}
	if (Player->flags & PLAYER_FLAGS_MSG_MODE) {
		hud_squadmsg_end();
	} else {
		if ((Game_mode & Player_dead_modes) || multi_observer()) {
			return;
		}
		hud_squadmsg_start();
	}
	// Flipped last, so the open and close hooks run while the flag still has its old value.
	Player->flags ^= PLAYER_FLAGS_MSG_MODE;
}

void hud_enemymsg_toggle()
{
	hud_squadmsg_toggle();
	// Opening may have been refused, and a successful opening resets Msg_enemies to false, so the
	// mark is set only afterwards and only when the menu is open.
	if (menu_open()) {
		Msg_enemies = true;
	}
}

// Number of entries of keys_used in play. When all rows fit on one page the two paging keys are
// left out, and hud_squadmsg_read_key does not claim them.
int hud_squadmsg_get_total_keys()
{
	return static_cast<int>(MsgItems.size()) <= Rows_per_page ? Rows_per_page : SQUADMSG_NUM_KEYS;
}

// Returns nonzero when the menu claims the key. A press is only stored in Msg_key here;
// hud_squadmsg_get_key acts on it when the current mode runs.
int hud_squadmsg_read_key(int k)
{
	const int n = hud_squadmsg_get_total_keys();
	if (menu_open()) {
		for (int i = 0; i < n; ++i) {
			if (keys_used[i] != k) {
				continue;
			}
			bool taken = false;
			if (key_down_count(k) != 0) {
				Msg_key = k;
				taken = true;
			}
			// A key that is merely held is still claimed, but does not select a second time.
			return taken || key_is_pressed(k);
		}
		return 0;
	}
	// After a pick has closed the menu, its number key is often still down. For Key_eat_ms a held
	// menu key keeps being claimed so that it does not trigger something else.
	if (!timestamp_elapsed(Msg_eat_key_timestamp)) {
		for (int i = 0; i < n; ++i) {
			if (key_is_pressed(keys_used[i])) {
				return 1;
			}
		}
	}
	return 0;
}

// The selection is a row index into the whole list, not a key code. The flag makes
// hud_squadmsg_get_key skip key mapping and paging for it.
void Hud_set_lua_key(int selection)
{
	Msg_key = selection;
	Msg_key_set_from_scripting = true;
}

void hud_squadmsg_page_down()
{
	// Moves only if the next page has a row. With ten rows a page and 23 rows, the top row goes 0,
	// 10, 20 and stays there, since 30 is past the end.
	if (First_menu_item + Rows_per_page < static_cast<int>(MsgItems.size())) {
		First_menu_item += Rows_per_page;
		Assertion(First_menu_item < static_cast<int>(MsgItems.size()), "First_menu_item < sz2i(MsgItems.size())");
	}
}

void hud_squadmsg_page_up()
{
	if (First_menu_item > 0) {
		// Cannot fall below 0 because First_menu_item is kept on a multiple of Rows_per_page, by
		// paging in whole pages and by hud_squadmsg_selection_move.
		First_menu_item -= Rows_per_page;
		Assertion(First_menu_item >= 0, "First_menu_item >= 0");
	}
}

// Takes the pending input and turns it into a row of MsgItems, or -1 for nothing chosen. It checks
// the active value of the row, so each mode must fill its list before calling it.
int hud_squadmsg_get_key()
{
	if (Msg_key == -1) {
		return -1;
	}
	const int k = Msg_key;
	const bool scripted = Msg_key_set_from_scripting;
	// Cleared before any test, so an input acts at most once, even when EMP or a greyed row
	// discards it.
	Msg_key = -1;
	Msg_key_set_from_scripting = false;
	if (emp_active_local()) {
		return -1;
	}
	if (scripted) {
		return checked_script_row(k);
	}
	const int n = hud_squadmsg_get_total_keys();
	for (int i = 0; i < n; ++i) {
		if (keys_used[i] != k) {
			continue;
		}
		// Set early so that paging and greyed rows also restart the menu time-out. It is taken
		// back below when the key matches no visible row.
		Msg_key_used = 1;
		Msg_eat_key_timestamp = _timestamp(Key_eat_ms);
		if (k == KEY_PAGEDOWN) {
			hud_squadmsg_page_down();
			return -1;
		}
		if (k == KEY_PAGEUP) {
			hud_squadmsg_page_up();
			return -1;
		}
		// Reinforcements are chosen by their place in the whole list, whatever the page.
		if (Squad_msg_mode == SM_MODE_REINFORCEMENTS) {
			// Returns greyed rows too; hud_squadmsg_reinforcement_select tests active itself.
			return i < static_cast<int>(MsgItems.size()) ? i : -1;
		}
		// The key gives the place on the page: KEY_3 has index 2, so with the page starting at row
		// 10 it means row 12.
		const int row = i + First_menu_item;
		if (valid_row(row)) {
			const int active = MsgItems[static_cast<size_t>(row)].active;
			if (active == 0) {
				gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
				return -1;
			}
			if (active > 0) {
				return row;
			}
		}
		Msg_key_used = 0;
		return -1;
	}
	return -1;
}

// Moves the cursor one row, wrapping at both ends of the whole list and turning the page as
// needed. Hidden rows are stepped over, while greyed ones can be landed on.
void hud_squadmsg_selection_move(bool up)
{
	if (Rebuild_MsgItems || MsgItems.empty() || !menu_open()) {
		return;
	}
	Display_selector = true;
	gamesnd_play_iface(InterfaceSounds::SCROLL);
	restart_timeout();
	const int size = static_cast<int>(MsgItems.size());
	// The list may have become shorter since the last move, so the old position is forced back
	// into range.
	const int start = std::clamp(First_menu_item + Selected_menu_item, 0, size - 1);
	int row = start;
	// Bounded by the list size so it ends even if all rows are hidden; the cursor is then back
	// where it started.
	for (int step = 0; step < size; ++step) {
		// Adding size keeps the value from going negative: moving up from row 0 of 7 gives (0 - 1
		// + 7) % 7 = 6.
		row = (row + (up ? -1 : 1) + size) % size;
		if (MsgItems[static_cast<size_t>(row)].active != -1) {
			break;
		}
	}
	// Splits the row into page and offset. With ten rows a page, row 13 becomes offset 3 on the
	// page starting at 10.
	Selected_menu_item = row % Rows_per_page;
	First_menu_item = row - Selected_menu_item;
}

void hud_squadmsg_selection_select()
{
	if (Rebuild_MsgItems || !menu_open()) {
		return;
	}
	const int row = First_menu_item + Selected_menu_item;
	if (valid_row(row) && MsgItems[static_cast<size_t>(row)].active > 0) {
		Msg_key_used = 1;
		// The choice is fed back as the number key of that row, so it takes the same path through
		// hud_squadmsg_get_key as a real key press.
		Msg_key = keys_used[Selected_menu_item];
		Selected_menu_item = 0;
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

// ---- Mode builders -----------------------------------------------------------------------------------

void hud_squadmsg_type_select()
{
	MsgItems.clear();
	for (int i = 0; i < Type_fixed; ++i) {
		MsgItems.push_back({0, 1, Comm_order_types[i]});
	}
	const TQX_vector<TQX_string> categories = ai_lua_get_general_order_categories(true);
	for (const TQX_string& cat : categories) {
		MsgItems.push_back({0, 1, cat});
	}
	// These references are taken only once all rows are added, because a push_back could
	// reallocate the vector and leave them dangling.
	mmode_item& rearm = MsgItems[Type_rearm];
	mmode_item& abort = MsgItems[Type_abort];
	// Normal state of the two rows: rearm can be chosen and abort is greyed, or both are hidden by
	// the setting.
	const auto set_rearm_rows = [&] {
		rearm.active = Hide_main_rearm_items_in_comms_gauge ? -1 : 1;
		abort.active = Hide_main_rearm_items_in_comms_gauge ? -1 : 0;
	};

	// A traitor gets every row greyed, rearm included, and none of the later checks can turn one
	// back on.
	if (player_on_traitor_team()) {
		for (mmode_item& item : MsgItems) {
			item.active = 0;
		}
	} else {
		if (hud_squadmsg_count_ships(false) == 0) {
			MsgItems[Type_ships].active = 0;
		}
		if (hud_squadmsg_count_wings(false) == 0) {
			MsgItems[Type_wings].active = 0;
		}
		if (!hud_squadmsg_exist_fighters()) {
			MsgItems[Type_all_fighters].active = 0;
		}
		if (Player_ship == nullptr || hud_squadmsg_reinforcements_available(Player_ship->team) == 0) {
			MsgItems[Type_reinforcements].active = 0;
		}
		set_rearm_rows();
		for (size_t i = Type_fixed; i < MsgItems.size(); ++i) {
			if (ai_lua_get_general_orders(false, false, MsgItems[i].text).empty()) {
				MsgItems[i].active = 0;
			}
		}
		const bool comms_ok = Player_ship != nullptr && hud_communications_state(Player_ship, false) == COMM_OK;
		if (!comms_ok || !can_message()) {
			for (mmode_item& item : MsgItems) {
				item.active = 0;
			}
			// The loop has just greyed everything, but rearming stays possible without
			// communications, so its rows are restored.
			set_rearm_rows();
		}
		const bool repairing = Player_ai != nullptr && (Player_ai->ai_flags[AI::AI_Flags::Awaiting_repair] ||
		                                                Player_ai->ai_flags[AI::AI_Flags::Being_repaired]);
		// With a repair under way or scheduled the two rows swap roles: there is something to
		// abort and nothing new to request.
		if (repairing || (Player_obj != nullptr && mission_is_repair_scheduled(Player_obj))) {
			rearm.active = 0;
			abort.active = 1;
		} else if (Player_obj == nullptr || !is_support_allowed(Player_obj, false)) {
			hide_or_grey(rearm);
			hide_or_grey(abort);
		}
		if (rearm.active > 0 && !hud_squadmsg_can_rearm(Player_ship)) {
			rearm.active = 0;
		}
		// The order is already known, so only a recipient is still needed. The switch below tests
		// the shortcut again, which also covers the script categories that are not greyed here.
		if (Msg_shortcut_command != -1) {
			MsgItems[Type_reinforcements].active = 0;
			hide_or_grey(rearm);
			hide_or_grey(abort);
		}
	}
	set_title(XSTR("Message What", 316));

	const int k = hud_squadmsg_get_key();
	if (k == -1) {
		return;
	}
	Assertion(k < static_cast<int>(MsgItems.size()), "k < sz2i(MsgItems.size())");
	const bool shortcut = Msg_shortcut_command != -1;
	switch (k) {
	case Type_ships:
		hud_squadmsg_do_mode(SM_MODE_SHIP_SELECT);
		break;
	case Type_wings:
		hud_squadmsg_do_mode(SM_MODE_WING_SELECT);
		break;
	case Type_all_fighters:
		hud_squadmsg_do_mode(SM_MODE_ALL_FIGHTERS);
		break;
	case Type_reinforcements:
		if (!shortcut) {
			hud_squadmsg_do_mode(SM_MODE_REINFORCEMENTS);
			player_set_next_all_alone_msg_timestamp();
		}
		break;
	case Type_rearm:
		if (!shortcut && !Hide_main_rearm_items_in_comms_gauge) {
			hud_squadmsg_do_mode(SM_MODE_REPAIR_REARM);
		}
		break;
	case Type_abort:
		if (!shortcut && !Hide_main_rearm_items_in_comms_gauge) {
			hud_squadmsg_do_mode(SM_MODE_REPAIR_REARM_ABORT);
		}
		break;
	default:
		if (!shortcut) {
			// Copied before the mode change, which clears the row holding the text.
			Lua_sqd_msg_cat = MsgItems[static_cast<size_t>(k)].text;
			hud_squadmsg_do_mode(SM_MODE_GENERAL);
		}
		break;
	}
}

namespace {

// The ship or wing list, rebuilt when asked: a row goes on to its order list, or with a pending
// shortcut takes that order at once.
void select_recipient(int (*count)(bool), const char* title, int command_mode,
                      int (*send)(int, int, bool, int, int))
{
	if (Rebuild_MsgItems) {
		MsgItems.clear();
		// Passing true makes the counting function add its rows to MsgItems; the type menu passes
		// false to get the number only.
		count(true);
		Rebuild_MsgItems = false;
	}
	set_title(title);
	const int k = hud_squadmsg_get_key();
	if (!valid_row(k)) {
		return;
	}
	// Read out first because hud_squadmsg_do_mode clears the rows.
	const int instance = MsgItems[static_cast<size_t>(k)].instance;
	if (Msg_shortcut_command == -1) {
		Msg_instance = instance;
		hud_squadmsg_do_mode(command_mode);
	} else {
		send(instance, Msg_shortcut_command, true, 2, -1);
		hud_squadmsg_toggle();
	}
}

} // namespace

void hud_squadmsg_ship_select()
{
	select_recipient(hud_squadmsg_count_ships, XSTR("Select Ship", 317), SM_MODE_SHIP_COMMAND,
	                 hud_squadmsg_send_ship_command);
}

void hud_squadmsg_wing_select()
{
	select_recipient(hud_squadmsg_count_wings, XSTR("Select Wing", 318), SM_MODE_WING_COMMAND,
	                 hud_squadmsg_send_wing_command);
}

// Needs no list of its own. Without a shortcut it goes straight on to the ship command mode, where
// All_fighters in Msg_instance stands for the recipient.
void hud_squadmsg_msg_all_fighters()
{
	if (Msg_shortcut_command == -1) {
		Msg_instance = All_fighters;
		hud_squadmsg_do_mode(SM_MODE_SHIP_COMMAND);
	} else {
		hud_squadmsg_send_to_all_fighters(Msg_shortcut_command);
		hud_squadmsg_toggle();
	}
}

namespace {

// Takes its argument by value and sorts that copy; orders that compare equal keep their relative
// place.
TQX_vector<size_t> in_menu_order(TQX_vector<size_t> orders)
{
	std::stable_sort(orders.begin(), orders.end(), hud_order_comparator);
	return orders;
}

template <typename Set>
bool set_has(const Set& s, size_t order)
{
	// The sets passed in may have different key types, so the order is cast to the key type of the
	// set searched.
	return s.find(static_cast<typename Set::key_type>(order)) != s.end();
}

// The fighters and bombers of the player's team that an all-fighters order reaches.
void count_fighters_accepting(size_t order, int& accepting, int& total)
{
	accepting = 0;
	total = 0;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead] || objp->instance < 0) {
			continue;
		}
		const ship& sp = Ships[static_cast<size_t>(objp->instance)];
		if (Player_ship == nullptr || sp.team != Player_ship->team ||
		    !Ship_info[static_cast<size_t>(sp.ship_info_index)].is_fighter_bomber()) {
			continue;
		}
		++total;
		if (set_has(sp.orders_accepted, order)) {
			++accepting;
		}
	}
}

} // namespace

// Lists and sends orders for one ship or for all fighters. For one ship the rows come from the
// defaults of its class, while its own orders_accepted decides which are active, so an order this
// ship refuses shows greyed instead of disappearing.
void hud_squadmsg_ship_command()
{
	MsgItems.clear();
	const bool all = Msg_instance == All_fighters;
	// Null in the all-fighters case, so every use of shipp has to stay behind a test of all.
	ship* shipp = all ? nullptr : &Ships[static_cast<size_t>(Msg_instance)];
	TQX_vector<size_t> offered;
	if (all) {
		offered.assign(default_messages.begin(), default_messages.end());
	} else {
		for (uint64_t o : ship_get_default_orders_accepted(&Ship_info[static_cast<size_t>(shipp->ship_info_index)])) {
			offered.push_back(static_cast<size_t>(o));
		}
	}
	for (size_t order : in_menu_order(std::move(offered))) {
		mmode_item item;
		item.instance = static_cast<int>(order);
		item.text = comm_order_get_text(static_cast<int>(order));
		item.active = (all ? set_has(default_messages, order) : set_has(shipp->orders_accepted, order)) ? 1 : 0;
		if (!all && !hud_squadmsg_ship_order_valid(Msg_instance, static_cast<int>(order))) {
			item.active = 0;
		}
		if (!hud_squadmsg_is_target_order_valid(order, Player_ai, false)) {
			item.active = 0;
		}
		if (all) {
			int accepting = 0;
			int total = 0;
			count_fighters_accepting(order, accepting, total);
			// Greyed when no fighter accepts the order, and marked when only some do: 3 of 5
			// accepting adds the mark, 5 of 5 does not.
			if (accepting == 0) {
				item.active = 0;
			} else if (accepting < total) {
				item.text += XSTR("(*)", 320);
			}
		}
		MsgItems.push_back(std::move(item));
	}
	set_title(XSTR("What Command", 321));

	const int k = hud_squadmsg_get_key();
	if (k == -1) {
		return;
	}
	Assertion(k < static_cast<int>(MsgItems.size()), "k < sz2i(MsgItems.size())");
	const int order = MsgItems[static_cast<size_t>(k)].instance;
	if (all) {
		hud_squadmsg_send_to_all_fighters(order);
	} else {
		hud_squadmsg_send_ship_command(Msg_instance, order, true, 2);
	}
	hud_squadmsg_toggle();
}

// Offers the union of the default orders of all classes in the wing, but whether a row is active
// is judged by what the leading ship accepts.
void hud_squadmsg_wing_command()
{
	MsgItems.clear();
	wing& wingp = Wings[static_cast<size_t>(Msg_instance)];
	TQX_set<size_t> offered_set;
	for (int i = 0; i < wingp.current_count; ++i) {
		const int shipnum = wingp.ship_index[i];
		if (shipnum < 0) {
			continue;
		}
		const ship_info* sip = &Ship_info[static_cast<size_t>(Ships[static_cast<size_t>(shipnum)].ship_info_index)];
		for (uint64_t o : ship_get_default_orders_accepted(sip)) {
			offered_set.insert(static_cast<size_t>(o));
		}
	}
	// Capturing is not offered to wings, which is why its shortcut goes directly to the ship list.
	offered_set.erase(CAPTURE_TARGET_ITEM);
	// special_ship is a position within the wing, not a ship index. An out-of-range position gives
	// -1, and the function then returns with an empty list and no order sent.
	const int leader = wingp.special_ship >= 0 && wingp.special_ship < wingp.current_count
	                       ? wingp.ship_index[wingp.special_ship]
	                       : -1;
	Assertion(leader >= 0,
	          "Special ship (%d) for wing '%s' has a negative ship_index (%d). This should not happen; get a coder!\n",
	          wingp.special_ship, wingp.name, leader);
	if (leader < 0) {
		return;
	}
	const ship& lead = Ships[static_cast<size_t>(leader)];
	for (size_t order : in_menu_order({offered_set.begin(), offered_set.end()})) {
		mmode_item item;
		item.instance = static_cast<int>(order);
		item.text = comm_order_get_text(static_cast<int>(order));
		item.active = set_has(lead.orders_accepted, order) ? 1 : 0;
		if (!hud_squadmsg_is_target_order_valid(order, Player_ai, true)) {
			item.active = 0;
		}
		// The wing may depart as long as at least one of its ships can, even if the leader itself
		// cannot.
		if (item.active > 0 && order == DEPART_ITEM) {
			bool any = false;
			for (int i = 0; i < wingp.current_count && !any; ++i) {
				any = wingp.ship_index[i] >= 0 && hud_squadmsg_ship_order_valid(wingp.ship_index[i], DEPART_ITEM);
			}
			item.active = any ? 1 : 0;
		}
		MsgItems.push_back(std::move(item));
	}
	set_title(XSTR("What Command", 321));

	const int k = hud_squadmsg_get_key();
	if (!valid_row(k)) {
		return;
	}
	hud_squadmsg_send_wing_command(Msg_instance, MsgItems[static_cast<size_t>(k)].instance, true, 2);
	hud_squadmsg_toggle();
}

// Lists reinforcements that still have uses left, belong to the player's team and can arrive.
// Those failing a test get no row, while one that passes but lacks RF_IS_AVAILABLE is shown
// greyed.
void hud_squadmsg_reinforcement_select()
{
	if (Rebuild_MsgItems) {
		MsgItems.clear();
		for (size_t r = 0; r < Reinforcements.size(); ++r) {
			reinforcements& rp = Reinforcements[r];
			if (rp.num_uses >= rp.uses) {
				continue;
			}
			if (Player_ship != nullptr && ship_get_reinforcement_team(&rp) != Player_ship->team) {
				continue;
			}
			const char* name = nullptr;
			// The name may belong to a wing or to a single ship waiting to arrive; the wing is
			// tried first, and each supplies its own arrival cue and display name.
			const int wingnum = wing_name_lookup(rp.name, 1);
			if (wingnum >= 0) {
				wing& wp = Wings[static_cast<size_t>(wingnum)];
				Assertion(wp.arrival_cue >= 0, "Invalid arrival cue for reinforcement wing %s", wp.name);
				if (wp.arrival_cue < 0 || !hud_squadmsg_reinforcement_can_arrive(rp, wp.arrival_cue)) {
					continue;
				}
				name = wp.get_display_name();
			} else {
				p_object* pobj = mission_parse_get_arrival_ship(rp.name);
				if (pobj == nullptr) {
					mprintf(("Reinforcement %s has neither a wing nor a ship waiting to arrive\n", rp.name));
					continue;
				}
				if (!hud_squadmsg_reinforcement_can_arrive(rp, pobj->arrival_cue)) {
					continue;
				}
				name = pobj->get_display_name();
			}
			// Skipped entries make row numbers differ from list positions, so the index into
			// Reinforcements is kept in instance.
			MsgItems.push_back({static_cast<int>(r), (rp.flags & RF_IS_AVAILABLE) ? 1 : 0, name});
		}
		Rebuild_MsgItems = false;
	}
	set_title(XSTR("Select Ship/Wing", 319));

	const int k = hud_squadmsg_get_key();
	if (!valid_row(k)) {
		return;
	}
	// Closing leaves MsgItems filled, so the chosen row can still be read below. A greyed row
	// therefore closes the menu without calling anything.
	hud_squadmsg_toggle();
	const mmode_item& item = MsgItems[static_cast<size_t>(k)];
	if (item.active <= 0) {
		return;
	}
	reinforcements& rp = Reinforcements[static_cast<size_t>(item.instance)];
	if (MULTIPLAYER_CLIENT) {
		// A client counts the use in its own copy and leaves the call itself to the server, which
		// receives the index.
		++rp.num_uses;
		send_player_order_packet(SQUADMSG_KIND_REINFORCEMENT, item.instance, 0);
	} else {
		hud_squadmsg_call_reinforcement(rp);
	}
}

void hud_squadmsg_msg_general()
{
	MsgItems.clear();
	for (const player_order& po : Player_orders) {
		// Built-in orders have a lua_id of -1 and never belong to a script category.
		if (po.lua_id <= 0) {
			continue;
		}
		const player_order_lua* lua = ai_lua_find_player_order(po.lua_id);
		if (lua == nullptr || !lua->generalOrder || lua->category != Lua_sqd_msg_cat || !lua->cur_enabled) {
			continue;
		}
		mmode_item item{po.lua_id, lua->cur_valid ? 1 : 0, po.localized_name};
		// The validity check wants the position in Player_orders, whereas the row stores the Lua
		// id that ai_lua_start_general needs.
		const size_t index = static_cast<size_t>(&po - Player_orders.data());
		if (!hud_squadmsg_is_target_order_valid(index, Player_ai, false)) {
			item.active = 0;
		}
		MsgItems.push_back(std::move(item));
	}
	set_title(XSTR("What Command", 321));

	const int k = hud_squadmsg_get_key();
	if (k == -1) {
		return;
	}
	Assertion(k < static_cast<int>(MsgItems.size()), "k < sz2i(MsgItems.size())");
	ai_lua_start_general(MsgItems[static_cast<size_t>(k)].instance, player_target_objnum());
	hud_squadmsg_toggle();
}

// Runs the current mode once and returns true only when the time-out was restarted, by a used key
// or a change of target. Closed, timed-out and client repair paths all return false.
bool hud_squadmsg_do_frame()
{
	if (Player == nullptr || !(Player->flags & PLAYER_FLAGS_MSG_MODE)) {
		return false;
	}
	if ((Game_mode & Player_dead_modes) || timestamp_elapsed(Msg_mode_timestamp)) {
		hud_squadmsg_toggle();
		return false;
	}
	// Reset before the mode runs, so afterwards it tells whether this frame consumed a key.
	Msg_key_used = 0;
	bool target_changed = false;
	if (player_target_objnum() != Msg_target_objnum || player_targeted_subsys() != Msg_targeted_subsys) {
		Msg_target_objnum = player_target_objnum();
		Msg_targeted_subsys = player_targeted_subsys();
		target_changed = true;
	}
	// A client asks the server for repair or its abort and closes the menu, instead of running the
	// repair modes locally.
	if (MULTIPLAYER_CLIENT && (Squad_msg_mode == SM_MODE_REPAIR_REARM || Squad_msg_mode == SM_MODE_REPAIR_REARM_ABORT)) {
		send_player_order_packet(SQUADMSG_KIND_SHIP, 0,
		                         Squad_msg_mode == SM_MODE_REPAIR_REARM ? REARM_REPAIR_ME_ITEM : ABORT_REARM_REPAIR_ITEM);
		hud_squadmsg_toggle();
		return false;
	}
	switch (Squad_msg_mode) {
	case SM_MODE_TYPE_SELECT:
		hud_squadmsg_type_select();
		break;
	case SM_MODE_SHIP_SELECT:
		hud_squadmsg_ship_select();
		break;
	case SM_MODE_WING_SELECT:
		hud_squadmsg_wing_select();
		break;
	case SM_MODE_SHIP_COMMAND:
		hud_squadmsg_ship_command();
		break;
	case SM_MODE_WING_COMMAND:
		hud_squadmsg_wing_command();
		break;
	case SM_MODE_REINFORCEMENTS:
		hud_squadmsg_reinforcement_select();
		break;
	case SM_MODE_REPAIR_REARM:
		hud_squadmsg_repair_rearm(true);
		break;
	case SM_MODE_REPAIR_REARM_ABORT:
		hud_squadmsg_repair_rearm_abort(true);
		break;
	case SM_MODE_ALL_FIGHTERS:
		hud_squadmsg_msg_all_fighters();
		break;
	case SM_MODE_GENERAL:
		hud_squadmsg_msg_general();
		break;
	default:
		Error(LOCATION, "Unknown comm menu mode %d", Squad_msg_mode);
		break;
	}
	HUD_reset_clip();
	if (Msg_key_used || target_changed) {
		restart_timeout();
		return true;
	}
	return false;
}

// ---- Shortcuts ---------------------------------------------------------------------------------------

void hud_squadmsg_shortcut(int command)
{
	if (Player == nullptr) {
		return;
	}
	const bool comms_ok = Player_ship != nullptr && hud_communications_state(Player_ship, false) == COMM_OK;
	// Asking for rearm is exempt, so a ship with damaged communications can still call for
	// support.
	if (!comms_ok && command != REARM_REPAIR_ME_ITEM) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Messaging is restricted due to communications damage", 331));
		return;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		if (multi_observer()) {
			return;
		}
		if (!can_message() && command != REARM_REPAIR_ME_ITEM) {
			gamesnd_play_error_beep();
		}
	}
	if (player_on_traitor_team() || (Player->flags & PLAYER_FLAGS_MSG_MODE)) {
		return;
	}
	// Opening must come first because it resets Msg_shortcut_command. It can also be refused, for
	// example under EMP or after death, and then no command may be left pending.
	hud_squadmsg_toggle();
	if (!menu_open()) {
		return;
	}
	Msg_shortcut_command = command;
	// Only single ships can be told to capture, so the choice between ships, wings and fighters is
	// skipped.
	if (command == CAPTURE_TARGET_ITEM) {
		hud_squadmsg_do_mode(SM_MODE_SHIP_SELECT);
	}
}

void hud_squadmsg_rearm_shortcut()
{
	if (!hud_squadmsg_can_rearm(Player_ship)) {
		return;
	}
	if (MULTIPLAYER_CLIENT) {
		send_player_order_packet(SQUADMSG_KIND_SHIP, 0, REARM_REPAIR_ME_ITEM);
	} else {
		hud_squadmsg_repair_rearm(false);
	}
}

// Sends the pending shortcut order to the ships of hotkey set k. False means nothing was done and
// the menu stays open; true means the set had ships and the menu was toggled shut, even if none of
// them took the order.
bool hud_squadmsg_hotkey_select(int k)
{
	Assertion(menu_open(), "Player->flags & PLAYER_FLAGS_MSG_MODE");
	if (Msg_shortcut_command == -1 || k < 0 || k >= MAX_KEYED_TARGETS || Player_ship == nullptr) {
		return false;
	}
	// Collected first, so the hotkey list is no longer being walked when orders go out.
	TQX_vector<int> ships;
	for (htarget_list* hitem = GET_FIRST(&Player->keyed_targets[k]); hitem != END_OF_LIST(&Player->keyed_targets[k]);
	     hitem = GET_NEXT(hitem)) {
		Assertion(hitem->objp->type == OBJ_SHIP, "Hotkey set entry is not a ship");
		if (hitem->objp->type == OBJ_SHIP) {
			ships.push_back(hitem->objp->instance);
		}
	}
	if (ships.empty()) {
		return false;
	}
	bool first = true;
	for (int shipnum : ships) {
		const ship& sp = Ships[static_cast<size_t>(shipnum)];
		if (sp.team != Player_ship->team || !set_has(sp.orders_accepted, static_cast<size_t>(Msg_shortcut_command))) {
			continue;
		}
		hud_squadmsg_send_ship_command(shipnum, Msg_shortcut_command, first, 2);
		// Only the first order actually sent passes true. If the set is ships 4, 7 and 9 and ship
		// 4 does not accept, ship 7 gets true and ship 9 false.
		first = false;
	}
	hud_squadmsg_toggle();
	return true;
}
