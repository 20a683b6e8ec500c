#pragma once

// The "player" and "scoring_stats" script types: a pilot record, and a snapshot of a pilot's
// statistics whose mission counters write back into that pilot.

#include "stats/scoring.h"

#include <memory>

struct player;

namespace scripting {
namespace api {

// Either refers to a record its owner keeps alive (the current pilot, a record being loaded) or
// owns a copy. An owned copy is shared with the statistics handles made from it, so it lives as
// long as the last of them.
class player_h {
	std::shared_ptr<player> _owned;
	player* _plr = nullptr;

  public:
	player_h() = default;
	explicit player_h(player* plr) : _plr(plr) {}
	// Owns an independent copy of the record.
	explicit player_h(const player& plr);
	// Takes over a record nobody else holds.
	explicit player_h(std::shared_ptr<player> record);

	player_h(const player_h&) = delete;
	player_h& operator=(const player_h&) = delete;
	player_h(player_h&& other) noexcept;
	player_h& operator=(player_h&& other) noexcept;
	~player_h();

	bool isValid() const { return _plr != nullptr; }
	bool isOwned() const { return _owned != nullptr; }
	player* get() const { return _plr; }
	// The owned copy, null for a handle that does not own its record.
	const std::shared_ptr<player>& shared() const { return _owned; }
};

class scoring_stats_h {
	scoring_struct _score;
	bool _valid = false;
	player* _plr = nullptr;
	std::shared_ptr<player> _keep; // holds an owned pilot copy alive for the writes

  public:
	scoring_stats_h() = default;
	// Statistics of a record its owner keeps alive.
	scoring_stats_h(const scoring_struct& stats, player* plr);
	// Statistics of a record shared with its owner (null: a record kept alive elsewhere).
	scoring_stats_h(const scoring_struct& stats, player* plr, std::shared_ptr<player> keep);

	bool isValid() const { return _valid; }
	const scoring_struct& get() const { return _score; }
	player* getPlayer() const { return _plr; }
};

} // namespace api
} // namespace scripting
