#pragma once

// The script handles of the multiplayer records: a player slot, an entry of the create-game
// mission or campaign list, the current netgame, a game found on the network, a dogfight score
// and a ship a player joining in progress may take. Each is an index into the engine's list (the
// netgame needs none) and is looked up anew on every use, so a handle whose entry went away
// simply stops resolving. None of them has a validity test of its own for scripts.

struct net_player;
struct multi_create_info;
struct active_game_entry;
struct multi_df_score;
class object;

namespace scripting {
namespace api {

struct net_player_h {
	int index = -1;
	net_player_h() = default;
	explicit net_player_h(int i) : index(i) {}
	// The slot while a network game runs and the slot holds a connected player who is not a
	// standalone server; else null.
	net_player* get() const;
};

// An entry of the create-game mission list, respectively its campaign list.
struct net_mission_h {
	int index = -1;
	net_mission_h() = default;
	explicit net_mission_h(int i) : index(i) {}
	multi_create_info* get() const;
};
struct net_campaign_h {
	int index = -1;
	net_campaign_h() = default;
	explicit net_campaign_h(int i) : index(i) {}
	multi_create_info* get() const;
};

// The one current netgame.
struct net_game_h {};

struct active_game_h {
	int index = -1;
	active_game_h() = default;
	explicit active_game_h(int i) : index(i) {}
	active_game_entry* get() const;
};

struct dogfight_scores_h {
	int index = -1;
	dogfight_scores_h() = default;
	explicit dogfight_scores_h(int i) : index(i) {}
	multi_df_score* get() const;
};

struct join_ship_choices_h {
	int index = -1;
	join_ship_choices_h() = default;
	explicit join_ship_choices_h(int i) : index(i) {}
	// The ship's object, or null when the choice is gone or no longer names a ship.
	object* get() const;
};

} // namespace api
} // namespace scripting
