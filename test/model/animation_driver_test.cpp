/*
 * Checks that driver words in table text become callable sources and that a driver writes its
 * value into an animation's playback state. A case loads text, calls one of the parse functions
 * and evaluates the returned source on the fixture's model instance, whose object number decides
 * whose speed or ship data is read. The last test runs whole driver sets through the parser, then
 * starts and steps the animations that end up in the set. Objects, Ships, Player and the parser
 * are globals, so setup fills them and teardown puts them back.
 */
#include <string>

#include "animation_fixture.h"
#include "cmdline/cmdline.h"
#include "object/object.h"
#include "parse/parse_fixture.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "test_util.h"

using namespace animation;

namespace {

// Two objects stand in for ships; the instance is pointed at whichever a case needs.
class AnimationDriverTest : public anim_test::AnimationTest {
  protected:
	void SetUp() override
	{
		AnimationTest::SetUp();
		saved_player = Player;
		Player = &player_record;
		for (int n : {ObjA, ObjB}) {
			Objects[n].type = OBJ_SHIP;
			// ObjA becomes ship 0 and ObjB ship 1, which is why the recharge index for ObjA is
			// written to Ships[0] below.
			Objects[n].instance = n - ObjA;
		}
		player_record.objnum = ObjB;
	}
	void TearDown() override
	{
		for (int n : {ObjA, ObjB}) {
			Objects[n].type = OBJ_NONE;
			Objects[n].instance = -1;
			Objects[n].phys_info.speed = Objects[n].phys_info.fspeed = 0.0f;
		}
		Ships[0].engine_recharge_index = 0;
		Player = saved_player;
		Cmdline_noparseerrors = 0;
		stop_parse();
		// The map is static and holds shared pointers to the prototypes, so its entries would
		// outlive the test.
		ModelAnimationParseHelper::s_animationsById.clear();
		AnimationTest::TearDown();
	}
	static ModelAnimationPropertyDriverSource source(const char* text, ModelAnimationPropertyDriverSourceParser parse)
	{
		load_table_text(text);
		return parse();
	}
	float value_on(const ModelAnimationPropertyDriverSource& s, int objnum) const
	{
		// The object number stays on the instance after the call, so a later step or evaluation
		// reads the object that was set last.
		pmi()->objnum = objnum;
		return s(pmi());
	}

	static constexpr int ObjA = 40, ObjB = 41;
	player player_record;
	player* saved_player = nullptr;
};

TEST_F(AnimationDriverTest, SourcesReadTheirWordsInGrammarOrder)
{
	Objects[ObjA].phys_info.speed = 30.0f;
	Objects[ObjA].phys_info.fspeed = 20.0f;
	Objects[ObjB].phys_info.fspeed = 7.0f;
	// The bank comes from the player's controls, not from the object: ObjA yields 0.25 although
	// the player flies ObjB.
	player_record.ci.bank = 0.25f;

	EXPECT_FLOAT_EQ(value_on(source("SpeedForward", parse_object_property_driver_source), ObjA), 20.0f);
	EXPECT_FLOAT_EQ(value_on(source("Speed", parse_object_property_driver_source), ObjA), 30.0f);
	EXPECT_FLOAT_EQ(value_on(source("controlrotationbank", parse_ship_property_driver_source), ObjA), 0.25f);
	// The cockpit instance reads the player's ship.
	EXPECT_FLOAT_EQ(value_on(source("SpeedForward", parse_object_property_driver_source), -2), 7.0f);

	// Ship words belong to the ship grammar alone; nothing is consumed when no word matches.
	EXPECT_FALSE(source("ETSEngine", parse_object_property_driver_source));
	EXPECT_FALSE(source("Speed", parse_generic_property_driver_source));
	// The text of the failed parse above is still loaded, which lets this check see that the word
	// was left in place.
	EXPECT_TRUE(check_for_string("Speed"));

	Ships[0].engine_recharge_index = 6;
	EXPECT_FLOAT_EQ(value_on(source("ETSEngine", parse_ship_property_driver_source), ObjA), 0.5f);
}

TEST_F(AnimationDriverTest, RandomSourceIsFixedPerObject)
{
	// One parsed source serves the three evaluations, since the value has to hold per object
	// within the same source.
	const auto random = source("Random 0 10", parse_generic_property_driver_source);
	const float a = value_on(random, ObjA);
	EXPECT_GE(a, 0.0f);
	EXPECT_LE(a, 10.0f);
	EXPECT_EQ(value_on(random, ObjA), a);
	EXPECT_NE(value_on(random, ObjB), a);
}

TEST_F(AnimationDriverTest, DriverSetsDriveTimeAndBoundTheirTargets)
{
	auto& parsed = ModelAnimationParseHelper::s_animationsById;
	auto proto = std::make_shared<ModelAnimation>(false);
	// The door slides 1 m in 10 s, so its z offset is a tenth of the animation time.
	proto->setAnimation(slide("door", 1.0f, 10.0f));
	parsed["Slide"] = {proto, ModelAnimationTriggerType::Scripted, "", ModelAnimationSet::SUBTYPE_DEFAULT};
	// Both entries share the prototype but differ in trigger type, so a lookup by trigger shows
	// which driver set was kept.
	parsed["Other"] = {proto, ModelAnimationTriggerType::Initial, "", ModelAnimationSet::SUBTYPE_DEFAULT};

	load_table_text("+Driver Set:\n"
	                " +Time Remap:\n  +Source: Sideways\n  +Property Driver:\n  +Source: Speed\n  +Target: Time\n"
	                " +Affected Animations: ( \"Other\" )\n"
	                "+Driver Set:\n"
	                " +Time Remap:\n  +Source: Speed\n"
	                " +Startup Driver:\n  +Source: Pitch\n  +Target: Speed\n"
	                " +Property Driver:\n  +Source: Wobble\n  +Target: Time\n"
	                " +Affected Animations: ( \"Slide\" )\n");
	Cmdline_noparseerrors = 1;
	test::ReportCapture capture;
	ModelAnimationParseHelper::parseAnimsetInfoDrivers(set, 's', "testship", parse_object_property_driver_source);
	EXPECT_NE(capture.reports().find("Unknown driver specifier encountered! Driver will be disabled!"),
	          std::string::npos);
	// The first set's time remap is unknown: the set is dropped with its animation.
	EXPECT_TRUE(set.getAll(pmi(), ModelAnimationTriggerType::Initial).animations.empty());
	const auto slides = set.getAll(pmi(), ModelAnimationTriggerType::Scripted);
	ASSERT_EQ(slides.animations.size(), 1u);
	const auto& anim = slides.animations[0];
	// In the second set the unknown "Wobble" costs just that property driver; the startup driver
	// and the time remap survive.
	EXPECT_EQ(anim->m_startupDrivers.size(), 1u);
	EXPECT_TRUE(anim->m_propertyDrivers.empty());

	// The object's speed is the time: 12 is held at the duration of 10, -1 at 0.
	pmi()->objnum = ObjA;
	struct Case {
		float speed, time, z;
	};
	for (const Case c : {Case{4.0f, 4.0f, 0.4f}, Case{12.0f, 10.0f, 1.0f}, Case{-1.0f, 0.0f, 0.0f}}) {
		Objects[ObjA].phys_info.speed = c.speed;
		ASSERT_TRUE(slides.start(ModelAnimationDirection::FWD, true));
		// The 0.5 s step does not show in the expected times because the remap replaces the clock:
		// speed 4 gives time 4 and an offset of 4 / 10 = 0.4 m.
		ModelAnimation::stepAnimations(0.5f, pmi());
		EXPECT_FLOAT_EQ(anim->instanceData(pmi()->id).time, c.time) << c.speed;
		EXPECT_NEAR(smi(0).canonical_offset.xyz.z, c.z, 1e-4f) << c.speed;
	}

	// A "Speed" target takes any value, negative included.
	load_table_text("+Property Driver:\n+Source: Speed\n+Target: Speed\n");
	Objects[ObjA].phys_info.speed = -3.0f;
	required_string("+Property Driver:");
	required_string("+Source:");
	const auto speed = parse_object_property_driver_source();
	required_string("+Target:");
	const auto target = parse_property_driver_target();
	ASSERT_NE(target.first, nullptr);
	EXPECT_EQ(target.second, nullptr);
	ModelAnimation::instance_data data;
	// The target's first half is a pointer to a member of the instance data, so the same target
	// can be applied to whichever animation state is at hand.
	data.*target.first = speed(pmi());
	EXPECT_FLOAT_EQ(data.speed, -3.0f);
}

} // namespace
