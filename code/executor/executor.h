#pragma once

// Deferred work: executors drained at fixed points of the frame, and the execution contexts that
// decide whether a piece of deferred work may run now, must wait, or is to be dropped.

#include "globalincs/pstypes.h"
#include "gamesequence/gamesequence.h"

#include <functional>
#include <memory>
#include <mutex>

namespace executor {

enum class CallbackResult { Done = 0, Reschedule = 1 };

class Executor {
  public:
	using Callback = std::function<CallbackResult()>;

	Executor() = default;
	Executor(const Executor&) = delete;
	Executor& operator=(const Executor&) = delete;

	// Any thread, also a callback of this executor; the item runs at the next drain.
	void post(Callback cb);

	// Runs every queued item once on the calling thread.
	void process();

  private:
	std::mutex m_mainMutex;
	TQX_vector<Callback> m_workItems;

	std::mutex m_pendingWorkItemsMutex;
	TQX_vector<Callback> m_pendingWorkItems;
};

// The executor whose drain runs on this thread, null outside any drain.
Executor* currentExecutor();

// Drained once per simulation frame, after objects moved and before rendering.
extern const std::shared_ptr<Executor> OnSimulationExecutor;
// Drained at the start of every page flip.
extern const std::shared_ptr<Executor> OnFrameExecutor;

class IExecutionContext {
  public:
	enum class State { Valid = 0, Suspended = 1, Invalid = 2 };

	virtual ~IExecutionContext() = default;

	virtual State determineContextState() const = 0;
};

// Work belonging to one instance of a game state.
class GameStateExecutionContext : public IExecutionContext,
                                  public std::enable_shared_from_this<GameStateExecutionContext> {
  public:
	GameStateExecutionContext(GS_STATE state, int instanceId);

	State determineContextState() const override;

	// The state on top of the game-state stack, as it is now.
	static std::shared_ptr<IExecutionContext> captureContext();

  private:
	GS_STATE m_contextState;
	int m_stateInstanceId;
};

// Invalid when any part is, else suspended when any part is, else valid.
class CombinedExecutionContext : public IExecutionContext {
  public:
	explicit CombinedExecutionContext(TQX_vector<std::shared_ptr<IExecutionContext>> contexts);

	State determineContextState() const override;

  private:
	TQX_vector<std::shared_ptr<IExecutionContext>> m_contexts;
};

// Wraps func so that it runs only while the context is valid; an invalid context gives func one
// last call with Invalid, so it can clean up, and drops it.
template <typename Func>
Executor::Callback runInContext(std::shared_ptr<IExecutionContext> context, Func func)
{
	return [context = std::move(context), func = std::move(func)]() mutable -> CallbackResult {
		const auto state = context->determineContextState();
		switch (state) {
		case IExecutionContext::State::Valid:
			return func(IExecutionContext::State::Valid);
		case IExecutionContext::State::Suspended:
			return CallbackResult::Reschedule;
		case IExecutionContext::State::Invalid:
			func(IExecutionContext::State::Invalid);
			return CallbackResult::Done;
		}
		Error(LOCATION, "Unhandled context state %d", static_cast<int>(state));
		return CallbackResult::Done;
	};
}

} // namespace executor
