#pragma once

// The script handles of the loadout: a starting wing, one slot of it, and the banks of a loadout
// unit by weapon and by amount. They name positions only and reach, at every use, the team copy of
// the loadout state that the loadout screens have selected.

struct ss_wing_info;
struct ss_slot_info;
struct wss_unit;

namespace scripting {
namespace api {

// A starting wing of Ss_wings, counted from 0.
struct ss_wing_info_h {
	int ss_wing = -1;
	ss_wing_info_h() = default;
	explicit ss_wing_info_h(int wing) : ss_wing(wing) {}
	bool isValid() const;
	ss_wing_info* getWing() const;
	int getWingIndex() const { return ss_wing; }
};

// A slot of a starting wing; it keeps the slot array of the team copy it was made on.
struct ss_slot_info_h {
	ss_slot_info* ss_slots = nullptr;
	int ss_idx = -1;
	int ss_wing = -1;
	ss_slot_info_h() = default;
	ss_slot_info_h(ss_slot_info* slots, int idx, int wing) : ss_slots(slots), ss_idx(idx), ss_wing(wing) {}
	bool isValid() const;
	ss_slot_info* getSlot() const;
	int getSlotIndex() const { return ss_idx; }
	int getWingIndex() const { return ss_wing; }
};

// The weapons of the banks of a loadout unit of Wss_slots, counted from 0.
struct wss_unit_wep_h {
	int ss_unit = -1;
	wss_unit_wep_h() = default;
	explicit wss_unit_wep_h(int unit) : ss_unit(unit) {}
	bool isValid() const;
	wss_unit* getBank() const;
};

// The amounts of the banks of a loadout unit.
struct wss_unit_count_h {
	int ss_unit = -1;
	wss_unit_count_h() = default;
	explicit wss_unit_count_h(int unit) : ss_unit(unit) {}
	bool isValid() const;
	wss_unit* getBank() const;
};

// What the loadout scripts ask of multiplayer team selection, least until it lands: whether a
// player sits in or may take a slot (wing index * 4 + slot index), and a drag and drop of a ship
// between slots (type 0), player slots (1) and the pool (2) by the player (-1: the local one).
bool multi_ts_is_player_in_slot(int slot_num);
bool multi_ts_is_player_allowed_in_slot(int slot_num);
void multi_ts_drop(int from_type, int to_type, int from_index, int to_index, int ship_class, int player_index);

} // namespace api
} // namespace scripting
