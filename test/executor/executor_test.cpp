/*
 * Checks the executor's queue and the contexts that guard work in it. Work is posted as callbacks,
 * and process() runs the queued ones: Reschedule keeps a callback for the next drain, Done removes
 * it. runInContext() wraps a callback so that a context decides whether it runs, waits or is told
 * that its time is over. The last tests tie such a context to the real game state stack.
 */
#include <functional>
#include "executor/executor.h"

#include "gamesequence/gamesequence.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using executor::CallbackResult;
using executor::Executor;
using executor::IExecutionContext;
using State = IExecutionContext::State;

namespace {

// Reports whatever state the test sets and counts how often it was asked; the counter is mutable
// because the query is const.
class FixedContext : public IExecutionContext {
  public:
	explicit FixedContext(State s) : state(s) {}
	State determineContextState() const override
	{
		++asked;
		return state;
	}
	State state;
	mutable int asked = 0;
};

// Leaves the game-state stack empty again for the next test.
class GameStateStack : public ::testing::Test {
  protected:
	static void inHandler(std::function<void()> action) { test::ScopedStateMachine::run(std::move(action)); }

	test::ScopedStateMachine machine;
};

} // namespace

TEST(ExecutorTest, DoneItemIsReplacedByTheLastOne)
{
	Executor exec;
	std::string order;
	const auto item = [&](char name, CallbackResult result) {
		return [&order, name, result] {
			order += name;
			return result;
		};
	};
	// P is done, so S, the last item, moves into its slot and runs there at once, ahead of Q and
	// R: PSQR. The queue is then S, Q, R, which the second drain shows.
	exec.post(item('P', CallbackResult::Done));
	exec.post(item('Q', CallbackResult::Reschedule));
	exec.post(item('R', CallbackResult::Reschedule));
	exec.post(item('S', CallbackResult::Reschedule));

	exec.process();
	EXPECT_EQ(order, "PSQR");
	order.clear();
	exec.process();
	EXPECT_EQ(order, "SQR");
}

// Covers removal where no other item can fill the slot: a queue of one, and a done item at the
// end. The second drain of the first part also runs on an empty queue.
TEST(ExecutorTest, LastAndOnlyDoneItemsAreRemoved)
{
	Executor exec;
	int only = 0;
	exec.post([&] {
		++only;
		return CallbackResult::Done;
	});
	exec.process();
	exec.process();
	EXPECT_EQ(only, 1);

	std::string order;
	exec.post([&] {
		order += 'A';
		return CallbackResult::Reschedule;
	});
	exec.post([&] {
		order += 'B';
		return CallbackResult::Done;
	});
	exec.process();
	exec.process();
	EXPECT_EQ(order, "ABA");
}

TEST(ExecutorTest, ItemPostedDuringDrainRunsInTheNextOne)
{
	Executor exec;
	std::string order;
	exec.post([&] {
		order += 'A';
		// A is done and gives up its slot while N is being posted. N must not fill that slot, or
		// it would run in this same drain; B moves there instead, and the next drain runs B, then
		// N.
		exec.post([&] {
			order += 'N';
			return CallbackResult::Done;
		});
		return CallbackResult::Done;
	});
	exec.post([&] {
		order += 'B';
		return CallbackResult::Reschedule;
	});
	exec.process();
	EXPECT_EQ(order, "AB");
	exec.process();
	EXPECT_EQ(order, "ABBN");
}

TEST(ExecutorTest, CurrentExecutorIsSetOnlyDuringADrain)
{
	Executor exec;
	EXPECT_EQ(executor::currentExecutor(), nullptr);
	Executor* seen = nullptr;
	exec.post([&] {
		seen = executor::currentExecutor();
		return CallbackResult::Done;
	});
	exec.process();
	EXPECT_EQ(seen, &exec);
	EXPECT_EQ(executor::currentExecutor(), nullptr);

	int runs = 0;
	exec.post([&]() -> CallbackResult {
		++runs;
		if (runs == 1) {
			throw std::runtime_error("callback failed");
		}
		return CallbackResult::Done;
	});
	// The exception leaves process(), and the current executor must still be reset on that way
	// out, or later drains on this thread would look nested.
	EXPECT_THROW(exec.process(), std::runtime_error);
	EXPECT_EQ(executor::currentExecutor(), nullptr);
	// The throwing item stays queued and runs again.
	exec.process();
	EXPECT_EQ(runs, 2);
}

TEST(ExecutorTest, NestedDrainIsReported)
{
	Executor outer;
	Executor inner;
	int reported = 0;
	// inner has no work and is not draining, yet its drain is reported too: the rule is one drain
	// at a time within a callback, whichever executor is asked. Catching the exception here lets
	// the outer drain finish.
	outer.post([&] {
		// Another executor, and this same one, which must be reported rather than deadlock.
		for (Executor* exec : {&inner, &outer}) {
			try {
				exec->process();
			} catch (const os::dialogs::AssertException&) {
				++reported;
			}
		}
		return CallbackResult::Done;
	});
	outer.process();
	EXPECT_EQ(reported, 2);
}

TEST(ExecutorTest, PostFromManyThreadsWhileDraining)
{
	Executor exec;
	constexpr int Threads = 4;
	constexpr int PerThread = 500;
	std::atomic<int> ran{0};
	std::atomic<int> posters_done{0};
	std::vector<std::thread> posters;
	for (int t = 0; t < Threads; ++t) {
		posters.emplace_back([&] {
			for (int i = 0; i < PerThread; ++i) {
				exec.post([&] {
					ran.fetch_add(1, std::memory_order_relaxed);
					return CallbackResult::Done;
				});
			}
			posters_done.fetch_add(1);
		});
	}
	// Drains while the other threads are still posting, so post() and process() really overlap.
	// The callbacks themselves run on this thread.
	while (posters_done.load() < Threads) {
		exec.process();
		std::this_thread::yield();
	}
	for (auto& t : posters) {
		t.join();
	}
	// Picks up what was posted after the loop's last drain. With the posters joined nothing more
	// can arrive, so one drain is enough to reach 4 * 500 = 2000.
	exec.process();
	EXPECT_EQ(ran.load(), Threads * PerThread);
}

TEST(ExecutorTest, GlobalExecutorsAreDistinct)
{
	ASSERT_NE(executor::OnSimulationExecutor, nullptr);
	ASSERT_NE(executor::OnFrameExecutor, nullptr);
	EXPECT_NE(executor::OnSimulationExecutor, executor::OnFrameExecutor);
}

TEST(ExecutionContextTest, RunInContextFollowsTheContextState)
{
	auto context = std::make_shared<FixedContext>(State::Suspended);
	std::vector<State> calls;
	auto cb = executor::runInContext(context, [&](State s) {
		calls.push_back(s);
		return CallbackResult::Reschedule;
	});
	// While suspended, the wrapper keeps its place in the queue without calling the callback.
	EXPECT_EQ(cb(), CallbackResult::Reschedule);
	EXPECT_TRUE(calls.empty());

	context->state = State::Valid;
	EXPECT_EQ(cb(), CallbackResult::Reschedule);
	// An invalid context calls the callback a last time, so that it can clean up, and the wrapper
	// returns Done even though the callback asked for Reschedule.
	context->state = State::Invalid;
	EXPECT_EQ(cb(), CallbackResult::Done);
	EXPECT_EQ(calls, (std::vector<State>{State::Valid, State::Invalid}));

	// A value outside the three states is an error rather than being taken for one of them.
	context->state = static_cast<State>(7);
	EXPECT_THROW(cb(), os::dialogs::ErrorException);
}

TEST(ExecutionContextTest, CombinedContextAsksEveryPart)
{
	const auto suspended = std::make_shared<FixedContext>(State::Suspended);
	const auto invalid = std::make_shared<FixedContext>(State::Invalid);
	const auto valid = std::make_shared<FixedContext>(State::Valid);

	// Invalid outranks Suspended, and Suspended outranks Valid; with no parts at all the result is
	// Valid. The invalid part comes first here, so the count of 1 on the other shows that the
	// query does not stop early.
	executor::CombinedExecutionContext mixed({invalid, suspended});
	EXPECT_EQ(mixed.determineContextState(), State::Invalid);
	EXPECT_EQ(suspended->asked, 1);

	EXPECT_EQ(executor::CombinedExecutionContext({valid, suspended}).determineContextState(), State::Suspended);
	EXPECT_EQ(executor::CombinedExecutionContext({valid, valid}).determineContextState(), State::Valid);
	EXPECT_EQ(executor::CombinedExecutionContext({}).determineContextState(), State::Valid);
}

TEST_F(GameStateStack, WorkWaitsUnderPushedStateAndEndsWithItsState)
{
	inHandler([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	const auto context = executor::GameStateExecutionContext::captureContext();

	Executor exec;
	std::vector<State> calls;
	exec.post(executor::runInContext(context, [&](State s) {
		calls.push_back(s);
		return CallbackResult::Reschedule;
	}));

	// The captured menu state is still on the stack, but covered, so its work waits instead of
	// being dropped.
	inHandler([] { gameseq_push_state(GS_STATE_OPTIONS_MENU); });
	exec.process();
	EXPECT_TRUE(calls.empty());

	inHandler([] { gameseq_pop_state(); });
	exec.process();
	EXPECT_EQ(calls, (std::vector<State>{State::Valid}));

	// Entered anew: a new instance, so the captured work is dropped.
	inHandler([] { gameseq_set_state(GS_STATE_MAIN_MENU, 1); });
	exec.process();
	// The second drain adds no call, because the work left the queue after being told Invalid.
	exec.process();
	EXPECT_EQ(calls, (std::vector<State>{State::Valid, State::Invalid}));
}

TEST_F(GameStateStack, StateGoneFromTheStackIsInvalid)
{
	inHandler([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	const auto context = executor::GameStateExecutionContext::captureContext();
	EXPECT_EQ(context->determineContextState(), State::Valid);
	// Setting a state replaces the menu instead of covering it, so the context is Invalid and not
	// Suspended.
	inHandler([] { gameseq_set_state(GS_STATE_GAME_PLAY); });
	EXPECT_EQ(context->determineContextState(), State::Invalid);
}
