// Mission messages sent by formulas: who speaks, at which priority and delay, and what a calling-off
// event, a paused game or a missing sender does to them.

#include "ship_ops_fixture.h"

#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "object/object.h"
#include "parse/sexp_messages.h"

#include <map>
#include <set>

namespace shipops {
namespace {

// Gives the tests three messages and one event, and empties the message queue around each test. A
// test runs a formula and then inspects what was queued through queue(), without waiting for a
// message to be played.
class SexpMessagesTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		// The mission's messages follow the table's; earlier tests may leave stale entries past them.
		Messages.resize(static_cast<size_t>(Num_messages));
		message_queue_reset();
		ASSERT_TRUE(add_message("Hello", "Hello there.", -1, -1));
		ASSERT_TRUE(add_message("Second", "And again.", -1, -1));
		ASSERT_TRUE(add_message("Third", "Once more.", -1, -1));
		mission_event e;
		e.name = "Stop talking";
		Mission_events.push_back(e);
	}
	void TearDown() override
	{
		// These globals are reset here and not in the tests, so they are restored even when an
		// ASSERT ends a test early. A physics_paused left at 1 would keep later message formulas
		// from queueing anything.
		message_queue_reset();
		physics_paused = 0;
		The_mission.flags.remove(Mission::Mission_Flags::Override_hashcommand);
		strcpy_s(The_mission.command_sender, "Command");
		ShipOpsTest::TearDown();
	}

	// A copy of one queue entry in comparable form: the message number is resolved to its name and
	// the time stamp turned into the milliseconds still to wait.
	struct queued {
		std::string message;
		std::string who;
		int priority;
		int group;
		int delay;
		int cancel;
	};
	// Just the first MessageQ_num slots are in use, so the loop stops there. The result is a
	// snapshot and has to be taken again after another formula has run.
	static std::vector<queued> queue()
	{
		std::vector<queued> out;
		for (int i = 0; i < MessageQ_num; ++i) {
			const message_q& q = MessageQ[static_cast<size_t>(i)];
			out.push_back({Messages[static_cast<size_t>(q.message_num)].name, q.who_from, q.priority, q.group,
			               timestamp_until(q.min_delay_stamp), q.event_num_to_cancel});
		}
		return out;
	}
	// Marks the wing's current ships as dying without removing them, so the wing still exists but
	// has nobody fit to speak. The name must belong to an existing wing, since the lookup result
	// is used as an index directly.
	static void kill_wing_ships(const char* wing_name)
	{
		const wing& w = Wings[wing_lookup(wing_name)];
		for (int i = 0; i < w.current_count; ++i) {
			Ships[w.ship_index[i]].flags.set(Ship::Ship_Flags::Dying);
		}
	}
};

TEST_F(SexpMessagesTest, SenderDecidesWhoSpeaks)
{
	struct sender_case {
		const char* formula;
		const char* who; // nullptr: nothing queued
	};
	// A leading '#' is dropped from the name shown, so "#Base" speaks as "Base". When a ship or
	// wing cannot speak, priority decides: high goes out under Command's name, while normal and
	// low are dropped.
	const sender_case cases[] = {
	    {R"(( send-message "Alpha 2" "normal" "Hello" ))", "Alpha 2"},
	    {R"(( send-message "Alpha 2" "Hello" "high" ))", "Alpha 2"}, // name before priority
	    {R"(( send-message "#Base" "low" "Hello" ))", "Base"},
	    {R"(( send-message "<none>" "low" "Hello" ))", "<none>"},
	    {R"(( send-message "<any allied>" "high" "Hello" ))", nullptr},
	    {R"(( send-message "Later" "normal" "Hello" ))", nullptr},  // not arrived yet
	    {R"(( send-message "Later" "high" "Hello" ))", "Command"}, // important ones come from Command
	    {R"(( send-message "Gamma" "high" "Hello" ))", "Command"},
	    {R"(( send-message "Gamma" "low" "Hello" ))", nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		// Emptied per case, so that a size of 1 means this formula queued exactly one message.
		message_queue_reset();
		run(c.formula);
		const auto q = queue();
		if (c.who == nullptr) {
			EXPECT_TRUE(q.empty());
			continue;
		}
		ASSERT_EQ(q.size(), 1u);
		EXPECT_EQ(q[0].message, "Hello");
		EXPECT_EQ(q[0].who, c.who);
		EXPECT_EQ(q[0].group, 0);
		// -1 stands for no cancelling event; a chain stores an event index here instead.
		EXPECT_EQ(q[0].cancel, -1);
	}
	message_queue_reset();
	run(R"(( send-message "Alpha 2" "Hello" "high" ))");
	ASSERT_EQ(queue().size(), 1u);
	// The priority must come out right even though the formula gives it after the message name.
	EXPECT_EQ(queue()[0].priority, MESSAGE_PRIORITY_HIGH);
}

TEST_F(SexpMessagesTest, WingSpeakerIsAShipThatMayTalk)
{
	run(R"(( send-message "Beta" "normal" "Hello" ))");
	ASSERT_EQ(queue().size(), 1u);
	// Any ship of the wing that can talk may be chosen, so the test accepts both.
	EXPECT_TRUE(queue()[0].who == "Beta 1" || queue()[0].who == "Beta 2") << queue()[0].who;

	kill_wing_ships("Beta");
	message_queue_reset();
	run(R"(( send-message "Beta" "normal" "Hello" ))");
	EXPECT_TRUE(queue().empty()) << "a dying wing drops what is not important";
	run(R"(( send-message "Beta" "high" "Hello" ))");
	ASSERT_EQ(queue().size(), 1u);
	EXPECT_EQ(queue()[0].who, "Command");
}

TEST_F(SexpMessagesTest, ListsAddTheirDelaysAndChainsCarryTheirEvent)
{
	// Delays add up along the list: 1000, then 1000 + 0 = 1000, then 1000 + 0 + 2500 = 3500.
	run(R"(( send-message-list "Alpha 2" "normal" "Hello" 1000 "Alpha 2" "low" "Second" 0 "#Base" "high" "Third" 2500 ))");
	auto q = queue();
	ASSERT_EQ(q.size(), 3u);
	// Keyed by message name, so the comparison does not depend on the order in which the queue
	// holds entries of different priority.
	std::map<std::string, int> delays;
	for (const auto& m : q) {
		delays[m.message] = m.delay;
	}
	EXPECT_EQ(delays, (std::map<std::string, int>{{"Hello", 1000}, {"Second", 1000}, {"Third", 3500}}));
	for (const auto& m : q) {
		EXPECT_EQ(m.group, 1);
		EXPECT_EQ(m.cancel, -1);
	}

	message_queue_reset();
	run(R"(( send-message-chain "stop TALKING" "Alpha 2" "normal" "Hello" 0 ))");
	q = queue();
	ASSERT_EQ(q.size(), 1u);
	// SetUp appended the event last, so its index is the size minus one. The formula spells the
	// name in another case and still finds it.
	EXPECT_EQ(q[0].cancel, static_cast<int>(Mission_events.size()) - 1);

	message_queue_reset();
	// Without its event the whole chain is dropped, not sent without a way to call it off.
	run(R"(( send-message-chain "No such event" "Alpha 2" "normal" "Hello" 0 ))");
	EXPECT_TRUE(queue().empty());
}

TEST_F(SexpMessagesTest, IncompleteListKeepsWhatCameBeforeAndWarns)
{
	// A list entry needs sender, priority, message and delay. The second one lacks its delay, so
	// "Second" is not queued, while the complete first entry stays.
	run_warned(R"(( send-message-list "Alpha 2" "normal" "Hello" 0 "Alpha 2" "low" "Second" ))");
	ASSERT_EQ(queue().size(), 1u);
	EXPECT_EQ(queue()[0].message, "Hello");
	EXPECT_EQ(warnings_containing("Detected incomplete parameter list in sexp-send-message-list"), 1);
}

TEST_F(SexpMessagesTest, BadPriorityAndUnknownSenderWarn)
{
	// An unknown priority does not lose the message; it is sent as normal. An unknown sender,
	// further down, does lose it.
	run_warned(R"(( send-message "Alpha 2" "urgent" "Hello" ))");
	ASSERT_EQ(queue().size(), 1u);
	EXPECT_EQ(queue()[0].priority, MESSAGE_PRIORITY_NORMAL);
	EXPECT_EQ(warnings_containing("Encountered invalid priority \"urgent\" in send-message"), 1);

	message_queue_reset();
	run_warned(R"(( send-message "Nobody" "normal" "Hello" ))");
	EXPECT_TRUE(queue().empty());
	EXPECT_EQ(warnings_containing("Invalid message source 'Nobody'.  Unable to send message."), 1);
}

TEST_F(SexpMessagesTest, HashCommandOverrideShowsTheMissionsCommandName)
{
	run(R"(( send-message "#Command" "normal" "Hello" ))");
	ASSERT_EQ(queue().size(), 1u);
	EXPECT_EQ(queue()[0].who, "Command");

	// With the flag set, "#Command" is shown under the mission's command_sender. The switch to
	// send-random-message also shows that the override is not tied to send-message.
	The_mission.flags.set(Mission::Mission_Flags::Override_hashcommand);
	strcpy_s(The_mission.command_sender, "Admiral");
	message_queue_reset();
	run(R"(( send-random-message "#Command" "normal" "Hello" ))");
	ASSERT_EQ(queue().size(), 1u);
	EXPECT_EQ(queue()[0].who, "Admiral");
}

TEST_F(SexpMessagesTest, RandomMessageIsOneOfItsNames)
{
	std::set<std::string> seen;
	// If the three names are equally likely, the chance that one of them fails to turn up in 40
	// rounds is about 3 * (2/3)^40, below one in a million.
	for (int i = 0; i < 40; ++i) {
		message_queue_reset();
		run(R"(( send-random-message "Alpha 2" "normal" "Hello" "Second" "Third" ))");
		ASSERT_EQ(queue().size(), 1u) << "round " << i;
		seen.insert(queue()[0].message);
	}
	EXPECT_EQ(seen, (std::set<std::string>{"Hello", "Second", "Third"}));
}

TEST_F(SexpMessagesTest, PausedPhysicsQueuesNothing)
{
	physics_paused = 1;
	for (const char* f : {R"(( send-message "Alpha 2" "normal" "Hello" ))",
	                      R"(( send-message-list "Alpha 2" "normal" "Hello" 0 ))",
	                      R"(( send-message-chain "Stop talking" "Alpha 2" "normal" "Hello" 0 ))",
	                      R"(( send-random-message "Alpha 2" "normal" "Hello" ))"}) {
		run(f);
	}
	EXPECT_TRUE(queue().empty());
}

TEST_F(SexpMessagesTest, BuiltinSenderLookup)
{
	EXPECT_EQ(get_builtin_message_sender("Alpha 2"), live("Alpha 2"));
	EXPECT_EQ(get_builtin_message_sender("Later"), nullptr) << "a ship not here does not fall back to a wing";
	const ship* beta = get_builtin_message_sender("Beta");
	ASSERT_NE(beta, nullptr);
	// Which ship of the wing is returned is left open, so the check looks at its wing and not at
	// its name.
	EXPECT_EQ(beta->wingnum, wing_lookup("Beta"));
	EXPECT_EQ(get_builtin_message_sender("Gamma"), nullptr);
	EXPECT_EQ(get_builtin_message_sender("Nobody"), nullptr);
	// Unknown types and missing subjects send nothing.
	run(R"(( send-builtin-message "No such type" "<none>" ( false ) "Alpha 2" ))");
	run(R"(( send-builtin-message "No such type" "Nobody" ( false ) "Alpha 2" ))");
	EXPECT_TRUE(queue().empty());
}

} // namespace
} // namespace shipops
