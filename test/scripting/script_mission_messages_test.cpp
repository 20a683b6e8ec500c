// The Mission library's message entries, and its script-defined enumerations.

#include "mission/mission_fixture.h"

#include "hud/hudmessage.h"
#include "mission/missionmessage.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <cstring>

namespace missiontest {
namespace {

using namespace scripting;
using namespace scripting::api;

// Checks how scripts add, queue and log mission messages and build their own enumerations. Each
// test starts from a loaded mission with a live ship, Lua globals holding valid, empty and
// out-of-range handles, and one built-in message at the front of the message list. Tests drive the
// library through Lua text, then compare the returned text with the engine's global queue, log and
// enum list. Errors and warnings are captured in vectors so that refusals can be counted. Those
// globals outlive a test, so teardown takes back what setup put in.
class ScriptMissionMessagesTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		Script_system.Clear();
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		std::string objects = object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}}));
		objects += object_text(with({{"name", "Gamma 1"}, {"location", "0, 0, 300"}}));
		ASSERT_TRUE(load("m.vt2", mission_text(objects)));
		// The recorders hold pointers to vectors owned by this fixture. They are installed after
		// loading and the warnings emptied, so counts in a test cover only its own calls.
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		warnings.clear();
		message_queue_reset();
		// Handles the collections would give.
		lua_State* L = Script_system.GetLuaSession();
		ship* gamma = live("Gamma 1");
		ASSERT_NE(gamma, nullptr);
		ade_set_args(L, "o", l_Ship.Set(object_h(&Objects[gamma->objnum])));
		lua_setglobal(L, "gamma");
		// An object handle with no object behind it, for calls that must cope with an empty ship.
		ade_set_args(L, "o", l_Ship.Set(object_h()));
		lua_setglobal(L, "nobody");
		// A built-in message ahead of the mission's own, as the message table gives them.
		MissionMessage yes;
		strcpy(yes.name, "Table yes");
		strcpy(yes.message, "Yes sir");
		// Inserting at the front shifts each mission message up by one index, so both counters
		// must rise with it to keep the built-in range at the start of the list.
		Messages.insert(Messages.begin(), yes);
		++Num_messages;
		++Num_builtin_messages;
		// A failed ASSERT above leaves SetUp early, yet TearDown still runs; the flag keeps it
		// from erasing an entry that was never inserted.
		builtin_added = true;
		ade_set_args(L, "o", l_Message.Set(Num_builtin_messages - 1));
		lua_setglobal(L, "builtin");
		ade_set_args(L, "o", l_Message.Set(9999));
		lua_setglobal(L, "beyond");
		ade_set_args(L, "o", l_Persona.Set(999));
		lua_setglobal(L, "far_persona");
		// The handle holds team index 1, which the scrollback test expects back as an offset of 1.
		ade_set_args(L, "o", l_Team.Set(1));
		lua_setglobal(L, "team2");
	}
	void TearDown() override
	{
		// Detach the recorders before the vectors they point to are destroyed with the fixture.
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		Script_system.Clear();
		if (builtin_added) {
			// Scripts append their messages at the end, so the inserted one is still first.
			Messages.erase(Messages.begin());
			--Num_messages;
			--Num_builtin_messages;
		}
		Dynamic_enums.resize(enums_before);
		MissionTest::TearDown();
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts recorded errors that contain the text, one per entry however often it occurs there.
	// The count runs from the last time errors was cleared.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Points into the live queue, so read it before the next reset or send; null when the queue is
	// empty.
	const message_q* queued_last() const { return MessageQ_num > 0 ? &MessageQ[MessageQ_num - 1] : nullptr; }

	std::vector<std::string> errors;
	bool builtin_added = false;
	// Taken when the fixture is constructed, before SetUp loads the mission, so TearDown can cut
	// the list back to this length.
	size_t enums_before = Dynamic_enums.size();
};

TEST_F(ScriptMissionMessagesTest, AddedMessagesAreAppendedEvenUnderOneName)
{
	const int before = Num_messages;
	run("m1 = mn.addMessage('Hello', 'First text') m2 = mn.addMessage('Hello', 'Second text', far_persona)");
	ASSERT_EQ(Num_messages, before + 2);
	EXPECT_EQ(str("m2.Name"), "Hello");
	EXPECT_STREQ(Messages[Num_messages - 1].message, "Second text");
	EXPECT_EQ(Messages[Num_messages - 1].persona_index, -1) << "a persona outside the list is none";
	EXPECT_EQ(str("m1 ~= m2 and m2:isValid()"), "true");

	// The record's fields are fixed: longer texts are refused, never cut or overrun.
	EXPECT_EQ(str("mn.addMessage(string.rep('n', 32), 'x'):isValid()"), "false");
	EXPECT_EQ(str("mn.addMessage('Long', string.rep('t', 600)):isValid()"), "false");
	EXPECT_EQ(reported("is too long"), 2);
	EXPECT_EQ(Num_messages, before + 2);
}

TEST_F(ScriptMissionMessagesTest, SendMessageChoosesItsSourceDelayAndPriority)
{
	run("msg = mn.addMessage('Report', 'All clear')");
	const int msg = Num_messages - 1;
	struct Case {
		const char* call;
		const char* who;
		// A value of -1 leaves the source unchecked, as for the row that passes a ship handle.
		int source;
		int priority;
	};
	const Case cases[] = {
	    {"mn.sendMessage(gamma, msg)", "Gamma 1", -1, MESSAGE_PRIORITY_NORMAL},
	    {"mn.sendMessage('Gamma 1', msg, 0, MESSAGE_PRIORITY_HIGH)", "Gamma 1", 3, MESSAGE_PRIORITY_HIGH},
	    {"mn.sendMessage(nil, msg, 0, MESSAGE_PRIORITY_LOW)", "<none>", 0, MESSAGE_PRIORITY_LOW},
	    {"mn.sendMessage(nil, msg, 0, nil, true)", The_mission.command_sender, 6, MESSAGE_PRIORITY_NORMAL},
	};
	for (const auto& c : cases) {
		// Emptying the queue for each row ensures the entry read below came from this call.
		message_queue_reset();
		ASSERT_EQ(str(c.call), "true") << c.call;
		const message_q* q = queued_last();
		ASSERT_NE(q, nullptr) << c.call;
		EXPECT_EQ(q->message_num, msg) << c.call;
		EXPECT_STREQ(q->who_from, c.who) << c.call;
		if (c.source >= 0) {
			EXPECT_EQ(q->source, c.source) << c.call << ": a name is a named source even when a ship has it";
		}
		EXPECT_EQ(q->priority, c.priority) << c.call;
	}

	message_queue_reset();
	EXPECT_EQ(str("mn.sendMessage(nil, msg, 1.9999)"), "true");
	ASSERT_NE(queued_last(), nullptr);
	// The delay is given in seconds and stamped in milliseconds, so 1.9999 gives about 1999. The
	// tolerance covers time passing between the send and this read.
	EXPECT_NEAR(timestamp_until(queued_last()->min_delay_stamp), 1999, 50);

	const struct {
		const char* call;
		const char* error;
	} refused[] = {
	    {"mn.sendMessage(nil, builtin)", "Cannot send built-in messages!"},
	    {"mn.sendMessage(nil, msg, -0.5)", "Invalid negative delay of -0.500000!"},
	    {"mn.sendMessage(nil, msg, 0, SCROLLBACK_SOURCE_HIDDEN)", "Must be one of MESSAGE_PRIORITY_*."},
	    {"mn.sendMessage(string.rep('s', 40), msg)", "is too long"},
	    {"gamma:sendMessage(builtin)", "Cannot send built-in messages!"},
	};
	message_queue_reset();
	for (const auto& r : refused) {
		errors.clear();
		EXPECT_EQ(str(r.call), "false") << r.call;
		EXPECT_EQ(reported(r.error), 1) << r.call;
	}
	// None of the refused calls may leave an entry behind.
	EXPECT_EQ(MessageQ_num, 0);
	EXPECT_EQ(str("mn.sendMessage(nil, beyond)"), "false");
	EXPECT_EQ(str("gamma:sendMessage(msg, 0, MESSAGE_PRIORITY_HIGH)"), "true") << "the ship's own form";
	ASSERT_NE(queued_last(), nullptr);
	EXPECT_EQ(queued_last()->priority, MESSAGE_PRIORITY_HIGH);
}

TEST_F(ScriptMissionMessagesTest, TrainingPlainBuiltinAndScrollback)
{
	errors.clear();
	EXPECT_EQ(str("mn.sendTrainingMessage(builtin, 3)"), "true") << "built-in messages may train";
	EXPECT_EQ(str("mn.sendTrainingMessage(builtin, 3, -1)"), "false");
	EXPECT_EQ(str("mn.sendTrainingMessage(builtin, -2)"), "false");
	EXPECT_EQ(reported("Got invalid delay of -1.000000 seconds!"), 1);
	EXPECT_EQ(reported("Got invalid time of -2 seconds!"), 1);

	HUD_msg_buffer.clear();
	EXPECT_EQ(str("mn.sendPlainMessage('Plain words')"), "true");
	ASSERT_FALSE(HUD_msg_buffer.empty());
	EXPECT_EQ(HUD_msg_buffer.back().source, HUD_SOURCE_HIDDEN);

	errors.clear();
	warnings.clear();
	EXPECT_EQ(str("mn.sendBuiltinMessage(nobody, gamma, BUILTIN_MESSAGE_YESSIR)"), "false");
	EXPECT_EQ(str("mn.sendBuiltinMessage(gamma, nobody, MESSAGE_PRIORITY_LOW)"), "false");
	// Of the two refused calls above, just one leaves a warning with this text.
	EXPECT_EQ(warnings_containing("passed to sendBuiltinMessage!"), 1);
	EXPECT_EQ(str("mn.sendBuiltinMessage(gamma, nobody, 'no such type')"), "false");
	EXPECT_EQ(reported("Message type is invalid!"), 1);
	const std::string by_name = str("mn.sendBuiltinMessage(gamma, nobody, 'yes')");
	// Whether the message is really sent is left open; a nil or missing result would fail here.
	EXPECT_TRUE(by_name == "true" || by_name == "false") << "the message system's answer, as a boolean: " << by_name;

	Msg_scrollback_vec.clear();
	errors.clear();
	EXPECT_EQ(str("mn.addMessageToScrollback('Team line', team2)"), "true");
	EXPECT_EQ(str("mn.addMessageToScrollback('Computer line')"), "true");
	EXPECT_EQ(str("mn.addMessageToScrollback('Failed line', SCROLLBACK_SOURCE_FAILED)"), "true");
	EXPECT_EQ(str("mn.addMessageToScrollback('Bad', MESSAGE_PRIORITY_LOW)"), "false");
	EXPECT_EQ(reported("Must be one of SCROLLBACK_SOURCE_*."), 1);
	std::vector<int> sources;
	for (const auto& line : Msg_scrollback_vec) {
		sources.push_back(line.source);
	}
	// Comparing whole vectors checks order and count too, so the refused 'Bad' line must have
	// added nothing.
	EXPECT_EQ(sources, (std::vector<int>{HUD_SOURCE_TEAM_OFFSET + 1, HUD_SOURCE_COMPUTER, HUD_SOURCE_FAILED}));
}

TEST_F(ScriptMissionMessagesTest, LuaEnumsByNameOrPositionAndTheirItems)
{
	Dynamic_enums.clear();
	// The list was just emptied, so the saved length must be 0; otherwise the resize in TearDown
	// could pad it with blank enums.
	enums_before = 0;
	run("colors = mn.addLuaEnum('Colors') sizes = mn.addLuaEnum('Sizes')");
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
	    {"#mn.LuaEnums", "2"},
	    {"mn.LuaEnums['sizes'].Name", "Sizes"},
	    {"mn.LuaEnums[2].Name", "Sizes"},
	    {"mn.LuaEnums[1].Name", "Colors"},
	    {"mn.LuaEnums[0]:isValid()", "false"},
	    {"mn.LuaEnums[3]:isValid()", "false"},
	    {"mn.LuaEnums['Shapes']:isValid()", "false"},
	    {"mn.addLuaEnum('COLORS'):isValid()", "false"},
	    {"#mn.LuaEnums", "2"},
	    {"#colors", "0"},
	    {"colors:addEnumItem('red')", "true"},
	    {"colors:addEnumItem('red')", "false"},
	    {"colors:addEnumItem('RED')", "false"},
	    {"colors:addEnumItem('green') and colors:addEnumItem('blue')", "true"},
	    {"colors[0]", "nil"},
	    {"colors[4]", "nil"},
	    {"colors[1]", "red"},
	    {"colors:removeEnumItem('Red')", "true"},
	    {"colors:removeEnumItem('Red')", "false"},
	    {"colors[1] .. colors[2]", "greenblue"},
	    {"colors:addEnumItem('a(b')", "false"},
	    {"colors:addEnumItem(string.rep('x', 32))", "false"},
	    {"#colors", "2"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	EXPECT_EQ(reported("may not contain"), 1);
	EXPECT_EQ(reported("is too long"), 1);

	// A name is tried before a position.
	run("mn.addLuaEnum('1')");
	// The new enum sits at position 3, after Colors and Sizes, yet index 1 finds it by its name
	// instead of returning Colors.
	EXPECT_EQ(str("mn.LuaEnums[1].Name"), "1");
	errors.clear();
	// The assignment is reported as an error but the script itself must still run to completion,
	// since run expects success.
	run("colors.Name = 'Other'");
	EXPECT_EQ(reported("This property is read only."), 1);
	EXPECT_EQ(Dynamic_enums[0].name, "Colors");
}

} // namespace
} // namespace missiontest
