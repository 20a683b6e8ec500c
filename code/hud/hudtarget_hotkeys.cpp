#include "hud/hudtarget.h"

#include "globalincs/systemvars.h"
#include "mission/missionhotkey.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

htarget_list Htarget_items[MAX_HOTKEY_TARGET_ITEMS];
htarget_list Htarget_free_list;

bool list_empty(const htarget_list* head)
{
	return head->next == nullptr || head->next == head;
}

void list_init(htarget_list* head)
{
	head->next = head->prev = head;
}

void list_append(htarget_list* head, htarget_list* item)
{
	if (head->next == nullptr) {
		list_init(head);
	}
	item->prev = head->prev;
	item->next = head;
	head->prev->next = item;
	head->prev = item;
}

void list_remove(htarget_list* item)
{
	item->prev->next = item->next;
	item->next->prev = item->prev;
	item->next = item->prev = nullptr;
}

void free_item(htarget_list* item)
{
	list_remove(item);
	item->objp = nullptr;
	item->how_added = 0;
	list_append(&Htarget_free_list, item);
}

bool valid_set(int k)
{
	return k >= 0 && k < MAX_KEYED_TARGETS;
}

} // namespace

void hud_keyed_targets_clear()
{
	list_init(&Htarget_free_list);
	for (auto& item : Htarget_items) {
		item = htarget_list();
		list_append(&Htarget_free_list, &item);
	}
	if (Player == nullptr) {
		return;
	}
	for (auto& head : Player->keyed_targets) {
		head = htarget_list();
		list_init(&head);
	}
	Player->current_hotkey_set = -1;
}

void hud_target_hotkey_add_remove(int k, object* ctarget, int how_to_add)
{
	if (Player == nullptr || ctarget == nullptr) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_STANDALONE_SERVER)) {
		return;
	}
	if (!valid_set(k)) {
		nprintf(("Warning", "Bogus hotkey %d sent to hud_target_hotkey_add_remove\n", k));
		return;
	}
	if (ctarget->type != OBJ_SHIP || ctarget == Player_obj || Ships[ctarget->instance].is_dying_or_departing()) {
		return;
	}
	if (Htarget_free_list.next == nullptr) {
		hud_keyed_targets_clear();
	}
	htarget_list* head = &Player->keyed_targets[k];
	if (head->next == nullptr) {
		list_init(head);
	}
	if (how_to_add == HOTKEY_MISSION_FILE_ADDED) {
		for (htarget_list* e = head->next; e != head; e = e->next) {
			if (e->how_added == HOTKEY_USER_ADDED) {
				return;
			}
		}
	}
	for (htarget_list* e = head->next; e != head; e = e->next) {
		if (e->objp == ctarget) {
			nprintf(("network", "Hotkey: Removing %s\n", Ships[ctarget->instance].ship_name));
			free_item(e);
			return;
		}
	}
	if (list_empty(&Htarget_free_list)) {
		Int3();
		return;
	}
	htarget_list* item = Htarget_free_list.next;
	list_remove(item);
	item->objp = ctarget;
	item->how_added = how_to_add;
	list_append(head, item);
	nprintf(("network", "Hotkey: Adding %s\n", Ships[ctarget->instance].ship_name));
}

void hud_target_hotkey_clear(int k)
{
	if (Player == nullptr || !valid_set(k)) {
		return;
	}
	htarget_list* head = &Player->keyed_targets[k];
	while (!list_empty(head)) {
		free_item(head->next);
	}
	if (Player->current_hotkey_set == k) {
		Player->current_hotkey_set = -1;
	}
}

void hud_prune_hotkeys()
{
	if (Player == nullptr) {
		return;
	}
	for (auto& head : Player->keyed_targets) {
		if (list_empty(&head)) {
			continue;
		}
		for (htarget_list* e = head.next; e != &head;) {
			htarget_list* next = e->next;
			const object* objp = e->objp;
			bool gone = objp == nullptr || objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead];
			if (!gone) {
				gone = Ships[objp->instance].is_dying_or_departing();
			}
			if (gone) {
				free_item(e);
			}
			e = next;
		}
	}
	mission_hotkey_maybe_save_sets();
}
