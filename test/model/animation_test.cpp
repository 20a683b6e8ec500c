/*
 * Plays hand-built animations on one model instance and checks state, time, direction and submodel
 * pose between steps. add() places an animation in the fixture's set, start() registers it as
 * running for the instance, and stepAnimations() advances the registered ones and writes their
 * poses; an animation leaves the registry when it has run back to its start or is stopped. Many
 * tests use slide(), which by default moves its submodel one metre along z in one second, so times
 * and offsets can be read as the same number.
 */
#include <cmath>

#include "animation_fixture.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "osapi/dialogs.h"

using namespace animation;
using anim_test::AnimationTest;

namespace {

using W = AnimationTimeWrapMode;

TEST(AnimationTimeWrap, FoldsReflectsAndTerminates)
{
	struct Case {
		float t, lo, hi;
		W mode;
		// A negative value means that only the range is checked.
		float want;
		bool flipped;
	};
	// A bounce reflects at the ends and flips each time: 2.5 goes to 2 - 0.5 = 1.5 flipped, while
	// 4.5 reflects at 2 to -0.5 and again at 0 to 0.5, so the flips cancel. BOUNCE_ONCE reflects a
	// single time and then clamps, taking 5 to -1 and on to 0.
	const Case cases[] = {
	    {-0.25f, 0, 2, W::WRAP, 1.75f, false},  {2.5f, 0, 2, W::WRAP, 0.5f, false},
	    {2.5f, 0, 2, W::BOUNCE, 1.5f, true},    {4.5f, 0, 2, W::BOUNCE, 0.5f, false},
	    {-0.5f, 0, 2, W::BOUNCE, 0.5f, true},   {1.0f, 0, 2, W::BOUNCE, 1.0f, false},
	    {2.5f, 0, 2, W::BOUNCE_ONCE, 1.5f, true}, {5.0f, 0, 2, W::BOUNCE_ONCE, 0.0f, true},
	    {-1.0f, 0, 2, W::TRUNC, 0.0f, false},   {3.0f, 0, 2, W::TRUNC, 2.0f, false},
	    // Empty ranges (zero-length loops) and huge times must end inside the range.
	    {1.0f, 0, 0, W::BOUNCE, 0.0f, false},   {1.0f, 0, 0, W::WRAP, 0.0f, false},
	    {1e30f, 0, 2, W::BOUNCE, -1.0f, false},
	};
	for (const Case& c : cases) {
		const auto [t, flipped] = animationTimeWrap(c.t, c.lo, c.hi, c.mode);
		SCOPED_TRACE(testing::Message() << c.t << " in [" << c.lo << ", " << c.hi << "] mode "
		                                << static_cast<int>(c.mode));
		if (c.want >= 0.0f) {
			EXPECT_NEAR(t, c.want, 1e-5f);
			EXPECT_EQ(flipped, c.flipped);
		} else {
			// At 1e30 neighbouring floats lie much further apart than the range is long, so no
			// exact result can be expected.
			EXPECT_GE(t, c.lo);
			EXPECT_LE(t, c.hi);
		}
	}
}

TEST_F(AnimationTest, ForwardRunRestsPausedThenRunsBackOutOfTheRegistry)
{
	auto anim = add(slide());
	anim->start(pmi(), ModelAnimationDirection::FWD);
	EXPECT_TRUE(registered());
	ModelAnimation::stepAnimations(0.5f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.z, 0.5f, 1e-5f);
	EXPECT_NEAR(smi(0).current_shift_rate, 5.0f, 1e-4f); // 0.5 m over a 0.1 s game frame
	// 0.5 + 0.75 passes the end, so the time is held at 1. The animation pauses there with its
	// direction already turned, ready to run back.
	ModelAnimation::stepAnimations(0.75f, pmi());
	auto& d = anim->instanceData(pmi()->id);
	EXPECT_EQ(d.state, ModelAnimationState::PAUSED);
	EXPECT_EQ(d.canonicalDirection, ModelAnimationDirection::RWD);
	EXPECT_FLOAT_EQ(d.time, 1.0f);
	EXPECT_NEAR(smi(0).canonical_offset.xyz.z, 1.0f, 1e-5f);

	// Resuming keeps the stored direction whatever is asked.
	anim->start(pmi(), ModelAnimationDirection::FWD);
	EXPECT_EQ(d.state, ModelAnimationState::RUNNING);
	ModelAnimation::stepAnimations(0.25f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.z, 0.75f, 1e-5f);
	// From 0.75, a full second back goes below 0, which ends the animation rather than pausing it.
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_EQ(d.state, ModelAnimationState::UNTRIGGERED);
	EXPECT_FALSE(registered());
}

TEST_F(AnimationTest, StartVariants)
{
	// Forced and instant puts the time at the end; the next step completes it.
	auto anim = add(slide());
	anim->start(pmi(), ModelAnimationDirection::FWD, true, true);
	EXPECT_FLOAT_EQ(anim->getTime(pmi()->id), 1.0f);
	ModelAnimation::stepAnimations(0.1f, pmi());
	EXPECT_EQ(anim->instanceData(pmi()->id).state, ModelAnimationState::PAUSED);

	// A pause keeps the time, and a paused animation ignores speed but re-applies its pose.
	auto other = add(slide("arm"));
	other->start(pmi(), ModelAnimationDirection::FWD);
	ModelAnimation::stepAnimations(0.5f, pmi());
	other->start(pmi(), ModelAnimationDirection::FWD, false, false, true);
	ModelAnimation::stepAnimations(0.5f, pmi());
	EXPECT_FLOAT_EQ(other->getTime(pmi()->id), 0.5f);
	EXPECT_NEAR(smi(1).canonical_offset.xyz.z, 0.5f, 1e-5f);

	// A backward start of an untriggered, non-looping animation is stopped by the next step.
	auto back = add(slide("hatch"));
	back->start(pmi(), ModelAnimationDirection::RWD);
	ModelAnimation::stepAnimations(0.1f, pmi());
	EXPECT_EQ(back->instanceData(pmi()->id).state, ModelAnimationState::UNTRIGGERED);
	EXPECT_EQ(back->getTime(-5), 0.0f);
}

TEST_F(AnimationTest, BrokenInvariantsAreFatal)
{
	auto anim = add(slide());
	anim->start(pmi(), ModelAnimationDirection::FWD);
	// The state is overwritten by hand after a regular start, giving combinations of state and
	// registration that start() and the steps are not meant to produce.
	anim->instanceData(pmi()->id).state = ModelAnimationState::PAUSED;
	ModelAnimationSubmodelBuffer buffer;
	EXPECT_THROW(
	    {
		    try {
			    anim->play(0.1f, pmi(), buffer, false);
		    } catch (const os::dialogs::ErrorException& e) {
			    EXPECT_NE(std::string(e.what()).find("Tried to play a paused animation without starting it. Get a coder."),
			              std::string::npos);
			    // Rethrown so that the outer EXPECT_THROW still sees the exception after its text
			    // has been checked.
			    throw;
		    }
	    },
	    os::dialogs::ErrorException);
	anim->instanceData(pmi()->id).state = ModelAnimationState::UNTRIGGERED;
	EXPECT_THROW(ModelAnimation::stepAnimations(0.1f, pmi()), os::dialogs::ErrorException);
	anim->instanceData(pmi()->id).state = ModelAnimationState::RUNNING;
	// Recalculating is refused while the animation runs, and the refusal must leave the state as
	// it was.
	EXPECT_THROW(anim->forceRecalculate(pmi()), os::dialogs::AssertException);
	EXPECT_EQ(anim->instanceData(pmi()->id).state, ModelAnimationState::RUNNING);
}

TEST_F(AnimationTest, LoopsAutoReverseAndZeroLengthLoops)
{
	auto loop = add(slide(), {Animation_Flags::Loop});
	loop->start(pmi(), ModelAnimationDirection::FWD);
	ModelAnimation::stepAnimations(1.25f, pmi()); // bounced once
	EXPECT_NEAR(loop->getTime(pmi()->id), 0.75f, 1e-5f);
	EXPECT_EQ(loop->instanceData(pmi()->id).canonicalDirection, ModelAnimationDirection::RWD);
	ModelAnimation::stepAnimations(1.0f, pmi()); // back below 0, bounced forwards
	EXPECT_NEAR(loop->getTime(pmi()->id), 0.25f, 1e-5f);
	EXPECT_EQ(loop->instanceData(pmi()->id).canonicalDirection, ModelAnimationDirection::FWD);
	ModelAnimationSet::AnimationList list(pmi());
	list.animations.push_back(loop);
	// The flag is set for this instance through a list. From 0.25 forwards, two one-second steps
	// pass the far end and come back below 0, so the round trip is complete and the loop has
	// ended.
	list.setFlag(Animation_Instance_Flags::Stop_after_next_loop);
	ModelAnimation::stepAnimations(1.0f, pmi());
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_EQ(loop->instanceData(pmi()->id).state, ModelAnimationState::UNTRIGGERED);

	auto rev = add(slide("arm"), {Animation_Flags::Auto_Reverse});
	rev->start(pmi(), ModelAnimationDirection::FWD);
	// Auto_Reverse turns at the end without a pause: 1.5 is reflected to 0.5, and the next second
	// runs below 0 and finishes it. No second start() is needed.
	ModelAnimation::stepAnimations(1.5f, pmi());
	EXPECT_NEAR(rev->getTime(pmi()->id), 0.5f, 1e-5f);
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_EQ(rev->instanceData(pmi()->id).state, ModelAnimationState::UNTRIGGERED);

	// A looping animation of zero length with a zero frame time neither hangs nor divides by zero.
	flFrametime = 0.0f;
	auto empty = add(std::make_shared<ModelAnimationSegmentSetOffset>(
	                     set.getSubmodel("hatch"), vec3d{{{0, 1, 0}}}, ModelAnimationCoordinateRelation::RELATIVE_COORDS),
	                 {Animation_Flags::Loop});
	empty->start(pmi(), ModelAnimationDirection::FWD);
	for (int i = 0; i < 3; ++i) {
		ModelAnimation::stepAnimations(0.1f, pmi());
	}
	EXPECT_EQ(empty->getTime(pmi()->id), 0.0f);
	// The offset is still 1 after three steps, so it does not add up from one step to the next.
	EXPECT_NEAR(smi(2).canonical_offset.xyz.y, 1.0f, 1e-5f);
	EXPECT_EQ(smi(2).current_shift_rate, 0.0f);
	EXPECT_TRUE(std::isfinite(smi(2).current_turn_rate));
}

TEST_F(AnimationTest, InitialTypeBakesItsEndPoseAsBase)
{
	auto initial = add(slide("door", 2.0f), {}, ModelAnimationTriggerType::Initial, "", ModelAnimationSet::SUBTYPE_DEFAULT,
	                   true);
	// The start call itself computes the end pose and writes it into the base, with no step
	// needed; that is why nothing is registered afterwards.
	set.getAll(pmi(), ModelAnimationTriggerType::Initial).start(ModelAnimationDirection::FWD, true, true);
	EXPECT_FALSE(registered());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.z, 2.0f, 1e-5f);
	// The previous offset is set along with the current one, so the jump leaves no difference
	// between them that would look like movement.
	EXPECT_NEAR(smi(0).canonical_prev_offset.xyz.z, 2.0f, 1e-5f);

	// Later animations start from the baked pose.
	auto more = add(slide());
	more->start(pmi(), ModelAnimationDirection::FWD);
	ModelAnimation::stepAnimations(0.5f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.z, 2.5f, 1e-5f);
	// The state remains RUNNING although the animation is not registered, so the state alone does
	// not tell whether steps will advance it.
	EXPECT_EQ(initial->instanceData(pmi()->id).state, ModelAnimationState::RUNNING);
}

TEST_F(AnimationTest, RunningAnimationsComposeInRegistrationOrder)
{
	auto turn = add(std::make_shared<ModelAnimationSegmentRotation>(set.getSubmodel("door"),
	                                                               angles{0.0f, 0.0f, PI_2}, std::nullopt, 1.0f,
	                                                               std::nullopt));
	auto move = add(std::make_shared<ModelAnimationSegmentTranslation>(
	    set.getSubmodel("door"), vec3d{{{0, 0, 1}}}, std::nullopt, 1.0f, std::nullopt,
	    ModelAnimationSegmentTranslation::CoordinateSystem::COORDS_LOCAL_CURRENT));
	// Start order decides the result here. COORDS_LOCAL_CURRENT uses the door's orientation as the
	// earlier animation leaves it, so starting the slide first would have it run along the
	// unturned axis.
	turn->start(pmi(), ModelAnimationDirection::FWD);
	move->start(pmi(), ModelAnimationDirection::FWD);
	ModelAnimation::stepAnimations(1.0f, pmi());
	// The slide runs along the door's turned z axis.
	matrix turned;
	const angles h{0.0f, 0.0f, PI_2};
	vm_angles_2_matrix(&turned, &h);
	vec3d want;
	const vec3d z{{{0, 0, 1}}};
	vm_vec_rotate(&want, &z, &turned);
	for (int a = 0; a < 3; ++a) {
		EXPECT_NEAR(smi(0).canonical_offset.a1d[a], want.a1d[a], 1e-4f);
	}

	ModelAnimation::stopAnimations();
	EXPECT_TRUE(ModelAnimationSet::s_runningAnimations.empty());
	EXPECT_EQ(turn->instanceData(pmi()->id).state, ModelAnimationState::UNTRIGGERED);
}

TEST_F(AnimationTest, MultiplayerClientSendsTheTriggerAndWaitsForTheEcho)
{
	const int saved_mode = Game_mode;
	Game_mode = GM_MULTIPLAYER;
	std::vector<std::string> calls;
	least_calls::record(&calls);
	auto anim = add(slide());
	// The packet names the instance by its object number, so the instance needs one; it shows up
	// as the 3 in the recorded text.
	pmi()->objnum = 3;
	anim->start(pmi(), ModelAnimationDirection::FWD);
	// The recorder was given the address of a local vector, so it is detached before that vector
	// goes out of scope.
	least_calls::record(nullptr);
	pmi()->objnum = -1;
	Game_mode = saved_mode;
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0], "send_animation_triggered_packet " + std::to_string(anim->id) + " 3 0 0");
	EXPECT_FALSE(registered());

	// The echo carries a time and starts it here.
	const float t = 0.25f;
	anim->start(pmi(), ModelAnimationDirection::FWD, false, false, false, &t);
	EXPECT_FLOAT_EQ(anim->getTime(pmi()->id), 0.25f);
}

} // namespace

namespace {

TEST_F(AnimationTest, SelectionByTriggerSubtypeNameAndScriptText)
{
	using T = ModelAnimationTriggerType;
	constexpr int Any = ModelAnimationSet::SUBTYPE_DEFAULT;
	add(slide(), {}, T::PrimaryBank, "", 1);
	add(slide(), {}, T::PrimaryBank, "", Any);
	add(slide(), {}, T::Scripted, "wave");
	add(slide(), {}, T::DockBayDoor, "", 3);  // bay 2 only
	add(slide(), {}, T::DockBayDoor, "", -3); // every bay but bay 2
	add(slide(), {}, T::Docked, "", 4);

	struct Case {
		T type;
		const char* text;
		size_t count;
	};
	// For primary bank 1, the entry for 1 and the one for any bank match, giving 2; bank 0 matches
	// just the latter. Bay 2 is excluded by -3 but matched by 3, bay 0 the reverse. Docked needs a
	// number, so x finds nothing.
	const Case cases[] = {
	    {T::PrimaryBank, "1", 2}, {T::PrimaryBank, "0", 1}, {T::Scripted, "WAVE", 1}, {T::Scripted, "other", 0},
	    {T::DockBayDoor, "2", 1}, {T::DockBayDoor, "0", 1}, {T::Docked, "4", 1},      {T::Docked, "x", 0},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(set.parseScripted(pmi(), c.type, c.text).animations.size(), c.count)
		    << static_cast<int>(c.type) << " " << c.text;
	}
	// The last argument asks for an exact subtype, which leaves out the entry for any bank.
	// getBlanket() takes both, whatever their subtype.
	EXPECT_EQ(set.getAll(pmi(), T::PrimaryBank, 1, true).animations.size(), 1u);
	EXPECT_EQ(set.getBlanket(pmi(), T::PrimaryBank).animations.size(), 2u);
	EXPECT_FALSE(set.getAll(nullptr, T::PrimaryBank).start(ModelAnimationDirection::FWD));
	EXPECT_THROW(set.parseScripted(pmi(), T::Initial, ""), os::dialogs::WarningException);

	// Trigger names, with the old spellings still understood.
	struct Name {
		const char* text;
		T type;
	};
	const Name names[] = {{"fighterbay", T::DockBayDoor}, {"Docking-Stage-3", T::Docking_Stage3},
	                      {"\"turret-fired\"", T::TurretFired}, {"door", T::DockBayDoor},
	                      {"primary_bank", T::PrimaryBank}, {"sideways", T::None}};
	for (const Name& n : names) {
		EXPECT_EQ(anim_match_type(n.text), n.type) << n.text;
	}
	// The near miss "inital" raises a warning, unlike "sideways" above, which simply gives None.
	EXPECT_THROW(anim_match_type("inital"), os::dialogs::WarningException);

	// A copied set owns copies addressing its own handles.
	ModelAnimationSet copy(set);
	const auto copied = copy.get(pmi(), T::Scripted, "wave");
	ASSERT_EQ(copied.animations.size(), 1u);
	// A copy still pointing at the first set would resolve its submodels through that set's
	// handles. The id stays equal, since it follows from names and not from the object.
	EXPECT_EQ(copied.animations[0]->m_set, &copy);
	EXPECT_NE(copied.animations[0], set.get(pmi(), T::Scripted, "wave").animations[0]);
	EXPECT_EQ(copied.animations[0]->id, set.get(pmi(), T::Scripted, "wave").animations[0]->id);
}

} // namespace
