/*
 * Tests of mission messages from table to screen: tables are written to a temporary folder and
 * read, built-in messages are chosen by type, persona, mood and sender, and messages wait in
 * MessageQ until a frame lets them play. Table messages come first in Messages and mission
 * messages follow, with Num_builtin_messages as the border between them. Most state is global, so
 * the two fixtures set it up and clear it around each test. Queue tests need the tables read, the
 * game play state pushed and Framecount past the first frame before time is stepped. Training
 * messages and the translation of tokens are tested apart from that queue.
 */
#include "mission_fixture.h"

#include "gamesequence/gamesequence.h"
#include "hud/hudmessage.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse_sections.h"
#include "mission/missiontraining.h"
#include "graphics/fixed_font.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <array>

namespace {

// Gives each test an empty tables folder and closed message tables. A test must call read_tables
// itself before it uses personas or messages.
class Messages_table : public missiontest::MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		std::filesystem::create_directories(folder.file("data/tables"));
		message_tables_close();
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		// The recorder holds a pointer to the calls member, so it must let go before the fixture
		// is destroyed.
		least_calls::record(nullptr);
		message_tables_close();
		Allow_generic_backup_messages = false;
		The_mission.flags.reset();
		MissionTest::TearDown();
	}

	// Writes the tables and reads them as the first level start does; warnings are recorded.
	void read_tables(const std::string& base, const std::string& modular = "")
	{
		test::TempConfigFolder::write(folder.file("data/tables/messages.tbl"), base);
		if (!modular.empty()) {
			test::TempConfigFolder::write(folder.file("data/tables/extra-msg.tbm"), modular);
		}
		// The file system is closed and started again after the tables are written, so that it
		// starts with them in place.
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
		os::dialogs::set_warning_recorder(&warnings);
		messages_init();
		os::dialogs::set_warning_recorder(nullptr);
	}
	static int queued() { return MessageQ_num; }

	std::vector<std::string> calls;
};

// Later tests rely on the order in this table. Messages are numbered from 0: the two Yes, Attack
// Target, delta arrived, Backup, Rearm On Way, Nonsense Type. Personas run from Wing One at 0 to
// Loner at 6, since the second Wing One is ignored. Several values are out of range or repeated on
// purpose, to show what the reader does with them.
const char* const Base_table = R"(#Custom Message Types
$Custom Message Type: Taunt
+Fallback: Yes
+Priority: High
$Custom Message Type: Attack Target
+Priority: Low
#End

#Message Settings
$Allow Any Ship To Send Backup Messages: NO
$Chance for Command to announce enemy arrival: 150

#Message Frequencies
$Name: Praise
+Occurrence Chance: 101
+Maximum Count: -2
+Minimum Delay: -1
$Name: Help
+Occurrence Chance: 0
+Maximum Count: 3
$Name: Not A Type
+Occurrence Chance: 5

#Moods
$Mood: Angry
$Mood: Angry
#End

#Personas
$Persona: Wing One
$Type: wingman
$Persona: Command A
$Type: Command
$Persona: Support A
$Type: support
$Persona: Support B
$Type: support
$Persona: Command B
$Type: command
$Persona: Oddball
$Type: pilot
$Persona: Wing One
$Type: wingman
$Persona: Loner
$Type: wingman
$Allow substitution of missing messages: NO

#Messages
$Name: Yes
$Message: Roger.
+Persona: Wing One
+Wave Name: Yes1.wav
$Name: Yes
$Message: Affirmative.
+Persona: Command A
+Wave Name: YES1.WAV
$Name: Attack Target
$Message: Engaging, angrily.
+Persona: Wing One
$Mood: Angry
+Require exact match
$Name: delta arrived
$Message: Delta is here.
+Persona: Wing One
$Name: Backup
$Message: Backup from anyone.
+Persona: Wing One
$Name: Rearm On Way
$Message: On my way.
$Name: Nonsense Type
$Message: Who knows.
#End
)";

} // namespace

TEST_F(Messages_table, BaseTableReadsEverySection)
{
	read_tables(Base_table);

	// The custom type is appended; the duplicate of a fixed type is refused.
	const int taunt = get_builtin_message_type("taunt");
	// Custom types are numbered after the fixed ones, so the first gets the index
	// Num_Message_Types.
	ASSERT_EQ(taunt, Num_Message_Types);
	EXPECT_EQ(Builtin_messages[taunt].priority, MESSAGE_PRIORITY_HIGH);
	EXPECT_EQ(Builtin_messages[taunt].fallback, MESSAGE_YESSIR);
	// The table asked for a low priority under this name. The refused entry must not change the
	// fixed type it collides with.
	EXPECT_EQ(Builtin_messages[MESSAGE_ATTACK_TARGET].priority, MESSAGE_PRIORITY_NORMAL);
	EXPECT_EQ(warnings_containing("Custom message type Attack Target is already defined"), 1);

	// The table says 150, which is held to 100 percent and stored as the fraction 1.0.
	EXPECT_FLOAT_EQ(Command_announces_enemy_arrival_chance, 1.0f);
	EXPECT_EQ(warnings_containing("is over 100; assuming 100"), 1);

	// Out-of-range frequencies leave the defaults.
	EXPECT_EQ(Builtin_messages[MESSAGE_PRAISE].occurrence_chance, 50);
	EXPECT_EQ(Builtin_messages[MESSAGE_PRAISE].max_count, 10);
	EXPECT_EQ(Builtin_messages[MESSAGE_PRAISE].min_delay, 60000);
	// Zero is a legal chance, unlike the 101 given for Praise, and so replaces the default.
	EXPECT_EQ(Builtin_messages[MESSAGE_HELP].occurrence_chance, 0);
	EXPECT_EQ(Builtin_messages[MESSAGE_HELP].max_count, 3);
	EXPECT_EQ(warnings_containing("Type : Not A Type not supported"), 1);

	// The mood list starts with "Default" at index 0, and a repeated mood is added once. Angry is
	// therefore mood 1.
	EXPECT_EQ(Builtin_moods, (TQX_vector<TQX_string>{"Default", "Angry"}));

	// Personas: types, the default species, duplicates, and the default senders.
	ASSERT_EQ(Personas.size(), 7u);
	EXPECT_EQ(warnings_containing("Duplicate Persona Wing One found, ignoring!"), 1);
	// The low four bits of the flags hold the persona's type.
	EXPECT_EQ(Personas[0].flags & 0xf, PERSONA_FLAG_WINGMAN);
	EXPECT_EQ(Personas[0].species_bitfield, 1);
	EXPECT_EQ(Personas[5].flags & 0xf, 0) << "an unknown type leaves no type bits";
	// Two command personas and two support personas are in the table. The last command persona
	// becomes the default, but the first support persona does.
	EXPECT_EQ(Default_command_persona, message_persona_name_lookup("command b"));
	EXPECT_EQ(Default_support_persona, message_persona_name_lookup("Support A"));
	EXPECT_FALSE(persona_allows_substitution(message_persona_name_lookup("Loner")));
	EXPECT_TRUE(persona_allows_substitution(0));

	// One voice entry for two spellings of a name; the legacy wing arrival becomes a backup.
	EXPECT_EQ(Message_waves.size(), 1u);
	EXPECT_EQ(Messages[0].wave_index, Messages[1].wave_index);
	EXPECT_STREQ(Messages[3].message, "Delta is here.");
	EXPECT_STREQ(Messages[3].name, "Backup");
	EXPECT_EQ(Messages[3].sender_filter.wing_name, (TQX_vector<TQX_string>{"Delta"}));
	EXPECT_EQ(warnings_containing("Unknown builtin message type Nonsense Type in messages.tbl"), 1);
	// An exact match is stored the other way round, as a list of the moods to exclude. With only
	// Default and Angry known, a message for Angry excludes mood 0.
	EXPECT_EQ(Messages[2].excluded_moods, (TQX_vector<int>{0}));
	// The message with an unknown type draws a warning but is still stored and counted.
	EXPECT_EQ(Num_builtin_messages, 7);
}

TEST_F(Messages_table, ModularPersonasAndMissionMessagesLifetime)
{
	// The base table is empty, so the single persona can only have come from the modular table.
	read_tables("#End\n", "#Personas\n$Persona: Extra\n$Type: large\n#End\n");
	EXPECT_TRUE(warnings.empty());
	ASSERT_EQ(Personas.size(), 1u);
	EXPECT_EQ(Personas[0].flags & 0xf, PERSONA_FLAG_LARGE);

	add_message("Briefing", "Listen up.", 0, -1);
	// A change to a known name replaces its text, while a change to an unknown name adds a
	// message. One add and two changes therefore leave two messages.
	change_message("Briefing", "Changed.", -1, -1);
	change_message("Other", "New.", -1, -1);
	EXPECT_EQ(Num_messages, 2);
	EXPECT_STREQ(Messages[0].message, "Changed.");
	messages_init();
	EXPECT_EQ(Num_messages, 0) << "mission messages go at the next level start";
	EXPECT_EQ(Messages.size(), 0u);
}

// A mission loaded after a table with built-in messages keeps its own messages after them, where
// lookups by name find them.
TEST_F(Messages_table, AMissionsMessagesFollowTheTablesBuiltIns)
{
	read_tables("#Personas\n$Persona: Wing\n$Type: wingman\n#Messages\n$Name: Yes\n$Message: Copy.\n+Persona: Wing\n#End\n");
	ASSERT_EQ(Num_builtin_messages, 1);
	add_message("Left over", "From the last mission.", -1, -1);
	// The reset cuts the list back to the built-in count of 1, so the next mission's first message
	// takes index 1.
	mission_parse_reset_sections();
	EXPECT_EQ(Num_messages, 1) << "the last mission's messages go, the table's stay";
	add_message("Bombers inbound", "Take them out.", -1, -1);
	ASSERT_EQ(Num_messages, 2);
	EXPECT_STREQ(Messages[1].name, "Bombers inbound");
	EXPECT_STREQ(Messages[0].name, "Yes");
}

TEST_F(Messages_table, MediaNamesArePlainBaseNames)
{
	read_tables("#End\n");
	const int a = add_wave("hello.wav");
	// A name that differs only in case gives the index of the existing entry.
	EXPECT_EQ(add_wave("HELLO.WAV"), a);
	os::dialogs::set_warning_recorder(&warnings);
	// The names hold a parent folder, a subfolder, a drive path and nothing at all. Each is
	// refused with -1, and the size check below shows that no entry is left behind.
	for (const char* bad : {"../secret.wav", "voice/x.wav", "c:\\x.wav", ""}) {
		EXPECT_EQ(add_wave(bad), -1) << bad;
		EXPECT_EQ(add_avi(bad), -1) << bad;
	}
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(Message_waves.size(), 1u);
}

TEST_F(Messages_table, BuiltinChoiceByPersonaFallbackAndFilters)
{
	read_tables(Base_table);
	const int wing_one = message_persona_name_lookup("Wing One");
	const int command_a = message_persona_name_lookup("Command A");
	const int loner = message_persona_name_lookup("Loner");

	struct Case {
		const char* what;
		int type;
		int persona;
		int expected; // message index, -1 none
	};
	// Command A has no attack message, so an attack on a subsystem ends at its own Yes, message 1.
	// Wing One has an attack message, number 2, but mood 0 excludes it, so Yes at 0 is used. Loner
	// has no Yes and may not borrow one. For Backup, message 3 needs a sender from Delta and
	// message 4 is generic, which is switched off, so neither can be used.
	const Case cases[] = {
		{"own persona", MESSAGE_YESSIR, command_a, 1},
		{"subsystem falls back to target, then to yes", MESSAGE_ATTACK_SUBSYSTEM, command_a, 1},
		{"the angry attack is excluded in the default mood", MESSAGE_ATTACK_TARGET, wing_one, 0},
		{"no substitution for the loner", MESSAGE_YESSIR, loner, -1},
		{"generic backup is not said", MESSAGE_BACKUP, wing_one, -1},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(get_builtin_message(c.type, c.persona, nullptr, nullptr), c.expected) << c.what;
	}
	// Mood 1 is Angry, which message 2 does not exclude, so the fallback to Yes is no longer
	// needed.
	Current_mission_mood = 1;
	EXPECT_EQ(get_builtin_message(MESSAGE_ATTACK_TARGET, wing_one, nullptr, nullptr), 2);
	Current_mission_mood = 0;

	// The backup of wing Delta is said by a ship of that wing.
	Num_wings = 1;
	strcpy_s(Wings[0].name, "Delta");
	object* objp = create(0, "Delta 1");
	ship_of_obj(objp).wingnum = 0;
	// The sender's wing number leads to the name Delta, which passes the sender filter of message
	// 3.
	EXPECT_EQ(get_builtin_message(MESSAGE_BACKUP, wing_one, &ship_of_obj(objp), nullptr), 3);
	Allow_generic_backup_messages = true;
	// Without a sender the filter of message 3 cannot be met, so once generic backup is allowed
	// message 4 is chosen.
	EXPECT_EQ(get_builtin_message(MESSAGE_BACKUP, wing_one, nullptr, nullptr), 4);
}

TEST_F(Messages_table, SendingBuiltinMessages)
{
	read_tables(Base_table);
	// "Rearm On Way" without a sender is said by support.
	EXPECT_TRUE(message_send_builtin(MESSAGE_ALREADY_ON_WAY, nullptr, nullptr));
	ASSERT_EQ(queued(), 1);
	EXPECT_STREQ(MessageQ[0].who_from, "Support");
	EXPECT_EQ(MessageQ[0].builtin_type, MESSAGE_ALREADY_ON_WAY);
	EXPECT_EQ(MessageQ[0].source, 6);

	// Chance 0 never lets a message through.
	for (int i = 0; i < 200; ++i) {
		EXPECT_TRUE(should_skip_builtin_message(MESSAGE_HELP, nullptr));
	}
	EXPECT_FALSE(should_skip_builtin_message(MESSAGE_YESSIR, nullptr));
	EXPECT_TRUE(should_skip_builtin_message(MESSAGE_NONE, nullptr));
	// The flag silences built-in messages, both in the check and in the sending, and the queue
	// stays as it was.
	The_mission.flags.set(Mission::Mission_Flags::No_builtin_command);
	EXPECT_TRUE(should_skip_builtin_message(MESSAGE_YESSIR, nullptr));
	EXPECT_FALSE(message_send_builtin(MESSAGE_YESSIR, nullptr, nullptr));
	EXPECT_EQ(queued(), 1);

	// A mission message by name, from a special sender; an unknown name sends nothing.
	message_send_unique("yes", "Mystery", MESSAGE_SOURCE_SPECIAL, MESSAGE_PRIORITY_HIGH, 0, 0);
	message_send_unique("Unheard Of", nullptr, MESSAGE_SOURCE_COMMAND, MESSAGE_PRIORITY_HIGH, 0, 0);
	EXPECT_EQ(queued(), 2);
	const message_q& q = MessageQ[0]; // the high priority goes first
	EXPECT_STREQ(q.who_from, "Mystery");
	EXPECT_EQ(q.message_num, 0);
	EXPECT_EQ(q.source, 3);
	EXPECT_EQ(q.builtin_type, -1);
	EXPECT_FALSE(q.window_timestamp.isValid());
}

namespace {

// Adds to the table fixture a running game state and a frame count that let the queue work. Tests
// queue messages and then call step, since nothing plays until a frame is processed.
class MessageQueue : public Messages_table {
  protected:
	void SetUp() override
	{
		Messages_table::SetUp();
		read_tables(Base_table);
		test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_GAME_PLAY); });
		// The queue sits out a level's first frame.
		saved_framecount_ = Framecount;
		Framecount = 2;
	}
	void TearDown() override
	{
		// The queue is emptied first, while the messages that its entries refer to by index still
		// exist.
		message_queue_reset();
		Framecount = saved_framecount_;
		Messages_table::TearDown();
	}
	// One frame of the queue after time moves on.
	void step(int ms)
	{
		advance(ms);
		message_queue_process();
	}
	// Makes the built-in count equal to all messages so far, so call it before adding any mission
	// message that must stay one. Returns the index of the new message.
	static int table_message(const char* name)
	{
		add_message(name, "Twenty bytes of text", -1, -1);
		Num_builtin_messages = Num_messages; // counts as a table message
		return Num_messages - 1;
	}

	test::ScopedStateMachine machine;
	int saved_framecount_ = 0;
};

} // namespace

TEST_F(MessageQueue, EqualPrioritiesOverlapAThirdWaitsAHigherCutsBoth)
{
	create(0, "Alpha 1");
	create(0, "Beta 1");
	object* c = create(0, "Gamma 1");
	const int m = table_message("Chatter");
	// The three messages share text and priority and differ in their senders, so two can be heard
	// together.
	message_queue_message(m, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_ANYTIME, "Alpha 1", 8, 0, 0, MESSAGE_ENGAGE, -1);
	message_queue_message(m, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_ANYTIME, "Beta 1", 8, 0, 0, MESSAGE_ENGAGE, -1);
	message_queue_message(m, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_ANYTIME, "Gamma 1", 8, 0, 0, MESSAGE_ENGAGE, -1);
	step(10);
	step(10);
	EXPECT_EQ(Num_messages_playing, 2);
	step(10);
	EXPECT_EQ(Num_messages_playing, 2) << "a third waits";
	EXPECT_EQ(MessageQ_num, 1);

	message_queue_message(m, MESSAGE_PRIORITY_HIGH, MESSAGE_TIME_ANYTIME, "Gamma 1", 8, 0, 0, MESSAGE_HELP, -1);
	step(10);
	EXPECT_EQ(Num_messages_playing, 1) << "a higher priority cuts both";
	EXPECT_EQ(Playing_messages[0].priority, MESSAGE_PRIORITY_HIGH);
	// The ship number shows that the message left playing is the new one from Gamma 1.
	EXPECT_EQ(Playing_messages[0].shipnum, c->instance);
}

TEST_F(MessageQueue, UnvoicedTextStaysByItsLength)
{
	create(0, "Alpha 1");
	const int m = table_message("Chatter"); // 20 bytes
	message_queue_message(m, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_ANYTIME, "Alpha 1", 8, 0, 0, MESSAGE_ENGAGE, -1);
	step(10);
	ASSERT_EQ(Num_messages_playing, 1);
	EXPECT_EQ(hud_last_message(), "Alpha 1: Twenty bytes of text");
	// The text is still up 830 ms after it started and gone at 850 ms, so its 20 bytes are worth a
	// time between the two.
	step(830);
	EXPECT_EQ(Num_messages_playing, 1);
	step(20);
	EXPECT_EQ(Num_messages_playing, 0);
}

TEST_F(MessageQueue, WindowsDelaysAndCancellingEvents)
{
	const int m = table_message("Chatter");
	add_message("Unique", "A %s mission text %d", -1, -1);
	const int unique = Num_messages - 1;
	Mission_events.resize(1);

	// A table message whose window passed is dropped; a delayed one waits for its time.
	message_queue_message(m, MESSAGE_PRIORITY_LOW, MESSAGE_TIME_IMMEDIATE, "Alpha 1", 8, 0, 2000, MESSAGE_ENGAGE, -1);
	step(1500);
	step(10);
	EXPECT_EQ(MessageQ_num, 0);
	EXPECT_EQ(Num_messages_playing, 0);

	// A waiting message whose cancelling event comes true goes.
	message_queue_message(unique, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_ANYTIME, "<none>", 0, 0, 5000, -1, 0);
	step(10);
	EXPECT_EQ(MessageQ_num, 1);
	Mission_events[0].result = 1;
	step(10);
	EXPECT_EQ(MessageQ_num, 0);

	// Entries with values out of range, as a bad packet could carry, are dropped.
	for (const auto& bad : {std::array<int, 4>{unique, 0, -1, -1}, std::array<int, 4>{unique, 4, -1, -1},
	                        std::array<int, 4>{unique, 2, Num_Message_Types + 9, -1}, std::array<int, 4>{unique, 2, -1, 7},
	                        std::array<int, 4>{Num_messages, 2, -1, -1}}) {
		message_queue_message(bad[0], bad[1], MESSAGE_TIME_ANYTIME, "<none>", 0, 0, 0, bad[2], bad[3]);
	}
	EXPECT_EQ(MessageQ_num, 0);

	// Mission text is shown as it stands, never used as a format.
	Mission_events[0].result = 0;
	message_queue_message(unique, MESSAGE_PRIORITY_NORMAL, MESSAGE_TIME_ANYTIME, "<none>", 0, 0, 0, -1, -1);
	step(10);
	EXPECT_EQ(hud_last_message(), "A %s mission text %d");
	Mission_events.clear();
}

TEST(MessageTokens, KeysAndWaypointsTranslate)
{
	// The waypoint is counted from 0 but shown from 1, so 2 reads as 3.
	Training_context_goal_waypoint = 2;
	struct Case {
		const char* in;
		const char* out;
	};
	// A token needs a closing sign of its own kind. In "#WP# costs $5 and #wp#" the first token
	// becomes 3, but the "$" is never closed, and the rest of the text is then left as it is,
	// later token included. Unknown keys and empty tokens also stay unchanged.
	const Case cases[] = {
		{"Fly to waypoint #wp#.", "Fly to waypoint 3."},
		{"Press $Unknown Key$ now", "Press $Unknown Key$ now"},
		{"$$ and ## stay", "$$ and ## stay"},
		{"#WP# costs $5 and #wp#", "3 costs $5 and #wp#"},
		{"Open $ never closed", "Open $ never closed"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(message_translate_tokens(c.in), c.out) << c.in;
	}
	Training_context_goal_waypoint = 0;
}

TEST_F(Messages_table, TrainingMessagesShowForTheirTimeOneAtATime)
{
	read_tables("#End\n");
	graphicstest::ScopedFixedFont font;
	add_message("Intro", "Forty characters of instructor text here", -1, -1); // 40 bytes
	add_message("Short", "<b>Fire</b> now", -1, -1);
	add_message("Other", "Second one", -1, -1);
	// The time on screen depends on the length of the text, so the count of 40 is checked before
	// it is relied on.
	ASSERT_EQ(strlen(Messages[0].message), 40u);

	struct Case {
		const char* name;
		int length;
		int shown_ms;
	};
	// A length of 0 takes the time from the text, 7000 ms for 40 bytes. Any other length here is
	// in seconds, so 3 gives 3000 ms.
	for (const Case c : {Case{"Intro", 0, 7000}, Case{"Intro", 3, 3000}}) {
		message_training_queue_reset();
		message_training_queue(c.name, _timestamp(100), c.length);
		// The message is due at 100 ms, so this step brings it up in the very next update.
		advance(100);
		message_training_update_frame();
		EXPECT_TRUE(Training_message_visible) << c.length;
		EXPECT_GT(Training_num_lines, 1) << "wrapped into the 250 pixel box";
		// The text must still be there 10 ms before its time is up and gone once those 10 ms have
		// passed.
		advance(c.shown_ms - 10);
		message_training_update_frame();
		EXPECT_TRUE(Training_message_visible) << c.length;
		advance(10);
		message_training_update_frame();
		EXPECT_FALSE(Training_message_visible) << c.length;
	}

	// Two due in one frame: the later replaces the first at once. Bold tags go, their places kept.
	message_training_queue_reset();
	message_training_queue("Other", _timestamp(10), 0);
	message_training_queue("short", _timestamp(10), 0);
	// An unknown name must not disturb the message that is due with it.
	message_training_queue("No Such Message", _timestamp(10), 0);
	advance(10);
	message_training_update_frame();
	EXPECT_EQ(Training_buf, "Fire now");
	// The positions count in the text without its tags: bold starts at 0 and ends at 4, just after
	// "Fire".
	ASSERT_EQ(Training_message_mod_count, 2);
	EXPECT_EQ(Training_message_mods[0].pos, 0u);
	EXPECT_EQ(Training_message_mods[0].mode, 1);
	EXPECT_EQ(Training_message_mods[1].pos, 4u);
	EXPECT_EQ(Training_message_mods[1].mode, 0);
	message_training_queue_reset();
}

TEST_F(MessageQueue, AScrambledSenderReadsGarbledInTheRhythmOfItsVoice)
{
	object* sender = create(0, "Alpha 1");
	const int shipnum = sender->instance;
	TQX_string clear = "abcdefgh ijklmnopqrs";
	message_maybe_distort_text(clear, shipnum, false);
	EXPECT_EQ(clear, "abcdefgh ijklmnopqrs") << "working communications leave the text alone";

	// The flag on the ship is what turns the garbling on; the same call before it changed nothing.
	Ships[shipnum].flags.set(Ship::Ship_Flags::Scramble_messages);
	// Stretches of a fifth of the voice, or the second pattern; spaces stay in garbled stretches.
	Message_wave_duration = 1000;
	TQX_string voiced = "abcdefgh ijklmnopqrs";
	message_maybe_distort_text(voiced, shipnum, false);
	// A fifth of 1000 ms is 200 ms, which over 20 characters is 4. The first pattern therefore
	// runs 4 clear, 4 garbled, 4 clear, 4 garbled and 4 clear. Either pattern may be picked, so
	// both are accepted.
	EXPECT_TRUE(voiced == "abcd---- ijk----pqrs" || voiced == "ab----gh ij-----p---") << voiced;

	// Without a voice there is no duration to divide, so the test pins down only the unchanged
	// length, the clear start and that something is garbled.
	Message_wave_duration = 0;
	TQX_string unvoiced = "abcdefgh ijklmnopqrs";
	message_maybe_distort_text(unvoiced, shipnum, false);
	ASSERT_EQ(unvoiced.size(), 20u);
	EXPECT_EQ(unvoiced.substr(0, 5), "abcde") << "the first garbled character is at index 5 at the earliest";
	EXPECT_NE(unvoiced.find('-'), TQX_string::npos);
}
