// Subsystem flags, guardian thresholds, guard ranges, weapon preferences and kamikaze.

#include "ship_ops_fixture.h"

namespace shipops {
namespace {

using Ship::Subsystem_Flags;

// Sets and clears flags, thresholds, guard ranges and kamikaze damage by formula, then reads them
// back from the subsystem, the ship, its AI record or the parse object. Most cases use Alpha 2 and
// change it several times, so a later step often undoes what an earlier one set. The vanish cases
// also go through the network path, once with bytes recorded from the host and once with hand-made
// input.
class SexpShipSubsysTest : public ShipOpsTest {};

TEST_F(SexpShipSubsysTest, FlagsByOperator)
{
	// Rows run in order on the same ship. The second clears the flag set by the first, and the
	// last clears No_replace from the fourth; sorted differently, the `false` rows could pass
	// without clearing anything. Targetable and untargetable are one flag with opposite values.
	const struct {
		const char* formula;
		const char* subsystem;
		Subsystem_Flags flag;
		bool set;
	} cases[] = {
		{"( ship-subsys-untargetable \"Alpha 2\" \"engine\" )", "engine", Subsystem_Flags::Untargetable, true},
		{"( ship-subsys-targetable \"Alpha 2\" \"engine\" )", "engine", Subsystem_Flags::Untargetable, false},
		{"( turret-subsys-target-disable \"Alpha 2\" \"turret01\" )", "turret01", Subsystem_Flags::No_SS_targeting, true},
		{"( ship-subsys-no-replace \"Alpha 2\" ( true ) \"sensors\" )", "sensors", Subsystem_Flags::No_replace, true},
		{"( ship-subsys-no-live-debris \"Alpha 2\" ( true ) \"sensors\" )", "sensors", Subsystem_Flags::No_live_debris, true},
		{"( ship-subsys-ignore_if_dead \"Alpha 2\" ( true ) \"sensors\" )", "sensors",
		 Subsystem_Flags::Missiles_ignore_if_dead, true},
		{"( ship-subsys-no-replace \"Alpha 2\" ( false ) \"sensors\" )", "sensors", Subsystem_Flags::No_replace, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		run(c.formula);
		EXPECT_EQ(subsys("Alpha 2", c.subsystem)->flags[c.flag], c.set);
	}
}

TEST_F(SexpShipSubsysTest, VanishCoversGenericNamesAndReplaysEachSubsystem)
{
	const auto bytes = as_host({"( ship-subsys-vanish \"Alpha 2\" ( true ) \"<all turrets>\" )"});
	EXPECT_TRUE(subsys("Alpha 2", "turret01")->flags[Subsystem_Flags::Vanished]);
	EXPECT_TRUE(subsys("Alpha 2", "turret02")->flags[Subsystem_Flags::Vanished]);
	EXPECT_FALSE(subsys("Alpha 2", "engine")->flags[Subsystem_Flags::Vanished]);
	// Built from iterators, the string keeps any zero bytes, so the search covers the whole
	// packet. Finding both turret names shows that the host sends the resolved subsystems and not
	// just the generic name.
	const std::string text(bytes.begin(), bytes.end());
	EXPECT_NE(text.find("turret01"), std::string::npos);
	EXPECT_NE(text.find("turret02"), std::string::npos);

	// Both flags are dropped so that the replay has something to restore.
	subsys("Alpha 2", "turret01")->flags.set(Subsystem_Flags::Vanished, false);
	subsys("Alpha 2", "turret02")->flags.set(Subsystem_Flags::Vanished, false);
	as_client(bytes);
	EXPECT_TRUE(subsys("Alpha 2", "turret01")->flags[Subsystem_Flags::Vanished]);
	EXPECT_TRUE(subsys("Alpha 2", "turret02")->flags[Subsystem_Flags::Vanished]);
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpShipSubsysTest, SpecialNamesWarn)
{
	run_warned("( ship-subsys-untargetable \"Alpha 2\" \"Hull\" )");
	EXPECT_EQ(warnings_containing("ship-subsys-untargetable does not support Hull!"), 1);
	// This operator refuses Shields but does take Hull, as the next test shows; the untargetable
	// operator above refuses Hull.
	run_warned("( ship-subsys-guardian-threshold 20 \"Alpha 2\" \"Shields\" )");
	EXPECT_EQ(warnings_containing("ship-subsys-guardian-threshold does not support Shields!"), 1);
}

TEST_F(SexpShipSubsysTest, GuardianThresholds)
{
	// "Hull" lands in the ship's own threshold, the same field that `ship-guardian-threshold`
	// writes, while "engine" lands in the subsystem's.
	run("( ship-subsys-guardian-threshold 20 \"Alpha 2\" \"Hull\" \"engine\" )");
	EXPECT_EQ(live("Alpha 2")->ship_guardian_threshold, 20);
	EXPECT_EQ(subsys("Alpha 2", "engine")->subsys_guardian_threshold, 20);
	run("( ship-guardian-threshold 35 \"Beta 1\" \"Later\" )");
	EXPECT_EQ(live("Beta 1")->ship_guardian_threshold, 35);
}

TEST_F(SexpShipSubsysTest, GuardRanges)
{
	ship* guarded = live("Alpha 2");
	// Without guarders the range is kept on the guarded ship and holds for whoever guards it.
	run("( set-guard-range \"Alpha 2\" 800 )");
	EXPECT_FLOAT_EQ(guarded->max_guard_radius, 800.0f);
	// With guarders named, the range goes into a list on each guarder instead; the wing name
	// reaches both Beta ships.
	run("( set-guard-range \"Alpha 2\" 300 \"Beta\" )");
	ASSERT_EQ(live("Beta 1")->max_guard_ranges.size(), 1u);
	EXPECT_FLOAT_EQ(live("Beta 1")->max_guard_ranges[0].range, 300.0f);
	EXPECT_EQ(live("Beta 2")->max_guard_ranges.size(), 1u);
	// Range 0 without guarders restores the usual behaviour for everyone.
	run("( set-guard-range \"Alpha 2\" 0 )");
	// The cleared radius is -1, not 0. The guarders' lists are emptied as well, although this
	// formula does not name Beta.
	EXPECT_FLOAT_EQ(guarded->max_guard_radius, -1.0f);
	EXPECT_TRUE(live("Beta 1")->max_guard_ranges.empty());
	EXPECT_TRUE(live("Beta 2")->max_guard_ranges.empty());
}

TEST_F(SexpShipSubsysTest, KamikazeReachesLiveAndWaitingShips)
{
	// A live ship keeps the setting in its `Ai_info` entry, a ship still to come in its parse
	// object flags and damage field, so both stores are checked.
	run("( kamikaze 500 \"Alpha 2\" \"Gamma\" \"Later\" )");
	const ai_info& aip = Ai_info[live("Alpha 2")->ai_index];
	EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Kamikaze]);
	EXPECT_EQ(aip.kamikaze_damage, 500);
	EXPECT_TRUE(pending("Gamma 1")->flags[Mission::Parse_Object_Flags::AIF_Kamikaze]);
	EXPECT_EQ(pending("Later")->kamikaze_damage, 500);

	// Damage 0 takes the order back: the flag goes off, and the pending ship's stored 500 returns
	// to 0.
	run("( kamikaze 0 \"Alpha 2\" \"Later\" )");
	EXPECT_FALSE(Ai_info[live("Alpha 2")->ai_index].ai_flags[AI::AI_Flags::Kamikaze]);
	EXPECT_FALSE(pending("Later")->flags[Mission::Parse_Object_Flags::AIF_Kamikaze]);
	EXPECT_EQ(pending("Later")->kamikaze_damage, 0);
}

TEST_F(SexpShipSubsysTest, SubsysFlagReplayRejectsBadFlag)
{
	std::vector<ubyte> values;
	// The entry holds a ship's signature and one byte, with no subsystem name after them; the
	// client takes it without a warning.
	put_ushort(values, Objects[live("Alpha 2")->objnum].net_signature);
	values.push_back(1);
	as_client(entry(OP_SHIP_SUBSYS_VANISH, values));
	EXPECT_TRUE(warnings.empty());
	// The handler is called directly below, so the recorder is attached by hand. It must be
	// detached again, since it points at this fixture's `warnings`.
	os::dialogs::set_warning_recorder(&warnings);
	Current_sexp_network_packet.load(values.data(), 0);
	// The bad flag number is reported even though the packet was loaded with a length of 0.
	multi_sexp_deal_with_subsys_flag(999);
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(warnings_containing("invalid subsystem flag"), 1);
}

} // namespace
} // namespace shipops
