/*
 * Exercises the segments that play sounds, spawn particles or bend a chain of submodels while an
 * animation runs. Each segment is wrapped into an animation, started on the fixture's instance and
 * stepped in time windows, and the outcome is read from outside: the number of playing sounds, the
 * number of particle sources or the position of the chain's end. The last test builds the same
 * kinds of segment from table text. The sound table and the particle manager are globals, so the
 * tests that count on them clear what they added.
 */
#include <cstring>
#include <string>

#include "animation_fixture.h"
#include "gamesnd/gamesnd.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "sound/ds.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"
#include "test_util.h"

using namespace animation;

namespace {

class AnimationEffectsTest : public anim_test::AnimationTest {
  protected:
	void TearDown() override
	{
		stop_parse();
		AnimationTest::TearDown();
	}
	// Starts the animation of `root` forward and steps it once per window.
	std::shared_ptr<ModelAnimation> play(std::shared_ptr<ModelAnimationSegment> root,
	                                     ModelAnimationDirection direction = ModelAnimationDirection::FWD)
	{
		// The set's own copy is started and returned, so instance data must be read from the
		// result and not from anything built around the root. Stepping is left to the caller.
		auto anim = add(std::move(root));
		anim->start(pmi(), direction);
		return anim;
	}
};

game_snd looped_tone(const char* file)
{
	game_snd gs;
	gs.name = file;
	gs.sound_entries.emplace_back();
	// The name is copied into a fixed buffer without a length check, so it has to fit with its
	// terminator.
	std::strcpy(gs.sound_entries[0].filename, file);
	gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
	return gs;
}

TEST_F(AnimationEffectsTest, SoundsFollowTheWindowsOfTheWrappedSegment)
{
	// Sounds far longer than the test runs, so that "still playing" holds throughout.
	const sound_test::ScopedSoundFiles files(
	    {{"loop.wav", sound_test::tone(220500)}, {"end.wav", sound_test::tone(220500)}});
	// A sound id is an index into Snds. The old size is both the id of the first sound added and
	// the length to cut back to at the end.
	const size_t first = Snds.size();
	Snds.push_back(looped_tone("loop.wav"));
	Snds.push_back(looped_tone("end.wav"));
	const gamesnd_id loop{static_cast<int>(first)}, end{static_cast<int>(first + 1)};
	// The entry is looked up by index on each call, so the check does not depend on where the
	// vector keeps its elements.
	auto loaded = [](gamesnd_id id) { return Snds[static_cast<size_t>(id.value)].sound_entries[0].id.isValid(); };

	// No start sound: the first window plays nothing, the loop starts in the second and the end
	// sound stops it in the window that reaches 3 s.
	auto sound = std::make_shared<ModelAnimationSegmentSoundDuring>(
	    std::make_shared<ModelAnimationSegmentWait>(3.0f), gamesnd_id(), end, loop, false, false, 0.0f, nullptr,
	    std::nullopt);
	auto anim = play(sound);
	// The three steps cover 0 to 1, 1 to 2 and 2 to 3 s of the 3 s wait.
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_EQ(snd_num_playing(), 0);
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_TRUE(loaded(loop));
	EXPECT_EQ(snd_num_playing(), 1);
	ModelAnimation::stepAnimations(1.0f, pmi());
	// The count alone could not tell the end sound from a loop that never stopped, so the end
	// sound must also have been loaded.
	EXPECT_TRUE(loaded(end));
	EXPECT_EQ(snd_num_playing(), 1) << "the loop gives way to the end sound";

	// A forced stop cuts a running loop at once.
	auto again = play(sound->copy());
	ModelAnimation::stepAnimations(1.0f, pmi());
	ModelAnimation::stepAnimations(1.0f, pmi());
	// The long end sound of the first run may still be counted here, so the stop is judged by the
	// difference of one and not by a total.
	const int playing = snd_num_playing();
	again->stop(pmi(), true, true);
	EXPECT_EQ(snd_num_playing(), playing - 1);

	// Playback ends before the table shrinks, so no playing sound refers to an entry that is gone.
	snd_stop_all();
	Snds.resize(first);
}

TEST_F(AnimationEffectsTest, ParticlesStartAtTheirTimeAndDirection)
{
	auto& manager = *particle::ParticleManager::get();
	particle::ParticleEffect puff("AnimPuff");
	puff.m_bitmap_list = {100};
	const ParticleEffectHandle effect = manager.addEffect(std::move(puff));

	struct Case {
		float at;
		std::optional<ModelAnimationDirection> limit;
		ModelAnimationDirection played;
		int fired_in_frame; // 1 or 2 of two 1 s windows; 0 for never
	};
	using D = ModelAnimationDirection;
	// The wait lasts 2 s and is stepped as 0 to 1 and 1 to 2. A start time of 10 is held at 2 and
	// fires in the second window, -1 is held at 0 and fires in the first, and a limit to the other
	// direction keeps the effect from firing.
	const Case cases[] = {
	    {10.0f, std::nullopt, D::FWD, 2}, // held at the 2 s end
	    {-1.0f, std::nullopt, D::FWD, 1}, // held at 0
	    {0.5f, D::RWD, D::FWD, 0},
	    {0.5f, D::FWD, D::FWD, 1},
	};
	for (const Case& c : cases) {
		// The manager is shared between cases, so a source left by the previous one would spoil
		// the count.
		manager.clearSources();
		play(std::make_shared<ModelAnimationSegmentParticlesDuring>(std::make_shared<ModelAnimationSegmentWait>(2.0f),
		                                                            effect, c.at, nullptr, std::nullopt, std::nullopt,
		                                                            c.limit),
		     c.played);
		ModelAnimation::stepAnimations(1.0f, pmi());
		EXPECT_EQ(manager.getSourceCount(), c.fired_in_frame == 1 ? 1u : 0u) << c.at;
		ModelAnimation::stepAnimations(1.0f, pmi());
		// A source that fired in the first window is still counted after the second, so both
		// firing cases expect one here.
		EXPECT_EQ(manager.getSourceCount(), c.fired_in_frame == 0 ? 0u : 1u) << c.at;
		// Ends the case's animation so that it is not stepped together with the next one.
		ModelAnimationSet::stopAnimations();
	}
	manager.clearSources();
}

TEST_F(AnimationEffectsTest, InverseKinematicsReachesTheTargetInItsTime)
{
	// door -> arm -> hatch, each a metre along z from its parent.
	polymodel* pm = model_get(anim_test::Slot);
	// A chain needs each link to be the direct child of the one before, and the fixture sets no
	// parents itself.
	pm->submodel[1].parent = 0;
	pm->submodel[2].parent = 1;
	pm->submodel[1].offset = vec3d{{{0.0f, 0.0f, 1.0f}}};
	pm->submodel[2].offset = vec3d{{{0.0f, 0.0f, 1.0f}}};

	// Stretched out, the hatch joint lies 2 m from the door joint, while the target is about 1.41
	// m away and so within reach. One solution leaves the door alone and bends the arm up by 90
	// degrees: the arm joint stays at (0, 0, 1) and the hatch joint comes to (0, 1, 1).
	auto ik = std::make_shared<ModelAnimationSegmentIK>(vec3d{{{0.0f, 1.0f, 1.0f}}}, std::nullopt);
	for (const char* name : {"door", "arm", "hatch"}) {
		ik->addLink(set.getSubmodel(name), nullptr, 2.5f, std::nullopt);
	}
	auto anim = play(ik);
	ModelAnimation::stepAnimations(0.1f, pmi());
	EXPECT_FLOAT_EQ(anim->instanceData(pmi()->id).duration, 2.5f);
	// Together with the first step this makes 3.1 s, past the 2.5 s duration, so the final pose is
	// measured.
	ModelAnimation::stepAnimations(3.0f, pmi());
	// The chain's end joint sits where the target is, in the frame of the chain's root.
	vec3d end;
	const vec3d origin = vmd_zero_vector;
	model_instance_local_to_global_point(&end, &origin, pm, pmi(), 2);
	EXPECT_NEAR(end.xyz.x, 0.0f, 0.05f);
	EXPECT_NEAR(end.xyz.y, 1.0f, 0.05f);
	EXPECT_NEAR(end.xyz.z, 1.0f, 0.05f);

	// Links that skip a generation are refused.
	auto broken = std::make_shared<ModelAnimationSegmentIK>(vec3d{{{0.0f, 1.0f, 1.0f}}}, std::nullopt);
	broken->addLink(set.getSubmodel("door"), nullptr, 1.0f, std::nullopt);
	broken->addLink(set.getSubmodel("hatch"), nullptr, 1.0f, std::nullopt);
	try {
		// The parent check happens when the animation is added and started, not in addLink, so the
		// exception is expected from this call.
		play(broken);
		ADD_FAILURE();
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Submodel hatch must be an immediate child of the previous chain-link's "
		                                     "submodel door."),
		          std::string::npos);
	}
}

TEST_F(AnimationEffectsTest, TableKeysOfTheEffectSegments)
{
	particle::ParticleEffect puff("AnimPuff");
	puff.m_bitmap_list = {100};
	particle::ParticleManager::get()->addEffect(std::move(puff));
	ModelAnimationParseHelper helper;
	helper.m_animationName = "Effects";

	load_table_text("$Segment Sequential:\n +Submodel: door\n"
	                " $Sound During:\n  +Radius: 20\n  +Position: 0, 1, 0\n  +Flip When Reversed\n"
	                "  $Wait: +Time: 2\n"
	                " $Particles During:\n  +Effect: AnimPuff\n  +At Time: 1\n  +Limit Direction: rwd\n"
	                "  $Wait: +Time: 1\n"
	                " $Inverse Kinematics:\n  +Target Position: 0, 1, 1\n  +Time: 4\n"
	                "  $Chain Link:\n  $Chain Link:\n   +Submodel: arm\n"
	                "+End Segment\n");
	auto root = helper.parseSegment();
	ASSERT_NE(root, nullptr);
	// The parents are set after parsing but before the start, because parsing a chain does not
	// look at the model's hierarchy.
	polymodel* pm = model_get(anim_test::Slot);
	pm->submodel[1].parent = 0;
	pm->submodel[2].parent = 1;
	auto anim = play(root);
	ModelAnimation::stepAnimations(0.0f, pmi());
	// The sequence adds up its children: 2 s of wait under the sound, 1 s under the particles and
	// 4 s for the chain.
	EXPECT_FLOAT_EQ(anim->instanceData(pmi()->id).duration, 7.0f);

	// A link without a submodel line takes the enclosing group's; constraints are as written.
	helper.parentSubmodel = std::make_shared<ModelAnimationSubmodel>("door");
	// This text has no enclosing group, so the parent submodel that the first link falls back on
	// was put into the helper by hand.
	load_table_text("$Inverse Kinematics:\n +Target Position: 0, 1, 1\n +Time: 4\n"
	                " $Chain Link:\n"
	                " $Chain Link:\n  +Submodel: arm\n  +Constraint: Hinge\n  +Axis: 2, 0, 0\n"
	                " $Chain Link:\n  +Submodel: hatch\n  +Constraint: Window\n  +Window Size: 10, 20, 30\n");
	const auto parsed = std::dynamic_pointer_cast<ModelAnimationSegmentIK>(helper.parseSegment());
	ASSERT_NE(parsed, nullptr);
	ASSERT_EQ(parsed->chain().size(), 3u);
	EXPECT_EQ(parsed->chain()[0].submodel->name(), "door");
	const auto* hinge = dynamic_cast<const ik_constraint_hinge*>(parsed->chain()[1].constraint.get());
	ASSERT_NE(hinge, nullptr);
	// The axis was written as 2, 0, 0 and is stored with length 1.
	EXPECT_FLOAT_EQ(hinge->axis.xyz.x, 1.0f);
	const auto* window = dynamic_cast<const ik_constraint_window*>(parsed->chain()[2].constraint.get());
	ASSERT_NE(window, nullptr);
	// The second number of the window size is the heading, and degrees become radians: 20 turns
	// into about 0.349.
	EXPECT_NEAR(window->absLimit.h, 20.0f * PI / 180.0f, 1e-5f);

	// The link can still take the door from the helper, so the unknown constraint word is what
	// makes the parse fail.
	load_table_text("$Inverse Kinematics:\n +Target Position: 0, 0, 1\n +Time: 1\n $Chain Link:\n"
	                "  +Constraint: Spring\n");
	EXPECT_THROW(helper.parseSegment(), os::dialogs::ErrorException);
}

} // namespace
