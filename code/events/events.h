#pragma once

// Multicast events: moments of the engine's life that any subsystem may subscribe to.

#include "globalincs/pstypes.h"

#include <functional>

namespace util {

template <typename Result, typename... Args>
class event {
  public:
	using callback_type = std::function<Result(Args...)>;

	event() = default;
	event(const event&) = delete;
	event& operator=(const event&) = delete;

	void add(callback_type callback) { _listeners.push_back(std::move(callback)); }

	void clear() { _listeners.clear(); }

	// A callback may add to or clear this very event while it fires; the firing walks a snapshot
	// of the list as it stood at its start, so those changes only take effect at the next firing.
	template <typename R = Result, typename = std::enable_if_t<std::is_void_v<R>>>
	void operator()(Args... args) const
	{
		const TQX_vector<callback_type> snapshot = _listeners;
		for (const auto& callback : snapshot) {
			callback(args...);
		}
	}

  private:
	TQX_vector<callback_type> _listeners;
};

} // namespace util

namespace events {

// Once per main-loop pass, after the OS events are pumped.
extern util::event<void> EngineUpdate;
// First step of game shutdown.
extern util::event<void> EngineShutdown;
// Old state, new state (GS_STATE values).
extern util::event<void, int, int> GameLeaveState;
extern util::event<void, int, int> GameEnterState;
// Mission file name as passed to the loader.
extern util::event<void, const char*> GameMissionLoad;

} // namespace events
