#include "executor/executor.h"

namespace executor {

namespace {

thread_local Executor* currentExecutorRef = nullptr;

// Resets the thread's current executor also when a callback throws out of the drain.
struct CurrentExecutorGuard {
	explicit CurrentExecutorGuard(Executor* exec) { currentExecutorRef = exec; }
	~CurrentExecutorGuard() { currentExecutorRef = nullptr; }
	CurrentExecutorGuard(const CurrentExecutorGuard&) = delete;
	CurrentExecutorGuard& operator=(const CurrentExecutorGuard&) = delete;
};

} // namespace

const std::shared_ptr<Executor> OnSimulationExecutor = std::make_shared<Executor>();
const std::shared_ptr<Executor> OnFrameExecutor = std::make_shared<Executor>();

Executor* currentExecutor()
{
	return currentExecutorRef;
}

void Executor::post(Callback cb)
{
	std::lock_guard<std::mutex> pendingLock(m_pendingWorkItemsMutex);
	m_pendingWorkItems.push_back(std::move(cb));
}

void Executor::process()
{
	// Checked before locking: a nested drain of this same executor would otherwise deadlock on its
	// own main mutex instead of being reported.
	Assertion(currentExecutorRef == nullptr, "Executor is already processing! Only one is allowed at a time.");

	std::unique_lock<std::mutex> mainLock(m_mainMutex, std::defer_lock);
	std::unique_lock<std::mutex> pendingLock(m_pendingWorkItemsMutex, std::defer_lock);
	std::lock(mainLock, pendingLock);
	CurrentExecutorGuard guard(this);

	for (auto& item : m_pendingWorkItems) {
		m_workItems.push_back(std::move(item));
	}
	m_pendingWorkItems.clear();
	pendingLock.unlock();

	// Swap-and-pop keeps removal O(1); the item moved into the hole runs next, so every item runs
	// exactly once per drain.
	size_t pos = 0;
	while (pos < m_workItems.size()) {
		const auto result = m_workItems[pos]();
		if (result != CallbackResult::Done) {
			++pos;
			continue;
		}
		if (pos + 1 == m_workItems.size()) {
			m_workItems.pop_back();
			break;
		}
		std::swap(m_workItems[pos], m_workItems.back());
		m_workItems.pop_back();
	}
}

GameStateExecutionContext::GameStateExecutionContext(GS_STATE state, int instanceId)
	: m_contextState(state), m_stateInstanceId(instanceId)
{
}

IExecutionContext::State GameStateExecutionContext::determineContextState() const
{
	if (gameseq_get_state_idx(m_contextState) < 0) {
		return State::Invalid;
	}
	if (gameseq_get_state(0) != m_contextState) {
		// Buried under another state, for example a popup.
		return State::Suspended;
	}
	if (gameseq_get_state_instance_id(0) == m_stateInstanceId) {
		return State::Valid;
	}
	// The state was left and entered anew.
	return State::Invalid;
}

std::shared_ptr<IExecutionContext> GameStateExecutionContext::captureContext()
{
	return std::make_shared<GameStateExecutionContext>(static_cast<GS_STATE>(gameseq_get_state(0)),
	                                                   gameseq_get_state_instance_id(0));
}

CombinedExecutionContext::CombinedExecutionContext(TQX_vector<std::shared_ptr<IExecutionContext>> contexts)
	: m_contexts(std::move(contexts))
{
}

IExecutionContext::State CombinedExecutionContext::determineContextState() const
{
	bool anyInvalid = false;
	bool anySuspended = false;
	for (const auto& context : m_contexts) {
		const auto state = context->determineContextState();
		anyInvalid |= state == State::Invalid;
		anySuspended |= state == State::Suspended;
	}
	if (anyInvalid) {
		return State::Invalid;
	}
	return anySuspended ? State::Suspended : State::Valid;
}

} // namespace executor
