#include <any>

#include "animation_fixture.h"
#include "osapi/dialogs.h"

using namespace animation;
using anim_test::AnimationTest;

namespace {

constexpr float Deg = PI / 180.0f;

std::vector<std::any> ints(int a, int b, int c)
{
	return {a, b, c};
}

TEST_F(AnimationTest, MoveablesFollowTheirUpdates)
{
	set.addMoveable("Crane", std::make_shared<ModelAnimationMoveableTranslation>(
	                             set.getSubmodel("door"), vec3d{{{0, 0, 0}}}, vec3d{{{1, 1, 1}}}, std::nullopt));
	set.addMoveable("turn", std::make_shared<ModelAnimationMoveableRotation>(
	                            set.getSubmodel("arm"), angles{0, 0, 0}, angles{90 * Deg, 90 * Deg, 90 * Deg},
	                            std::nullopt));
	set.addMoveable("face", std::make_shared<ModelAnimationMoveableOrientation>(set.getSubmodel("hatch"),
	                                                                            angles{0, 0, 0}));
	set.initializeMoveables(pmi());
	EXPECT_EQ(set.getRegisteredMoveables().size(), 3u);

	// Hundredths of a metre: (100, 0, 0) is 1 m along x, at 1 m/s.
	ASSERT_TRUE(set.updateMoveable(pmi(), "CRANE", ints(100, 0, 0)));
	ModelAnimation::stepAnimations(0.5f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.x, 0.5f, 1e-4f);
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.x, 1.0f, 1e-4f);

	// Pitch 90 at 90/s; called back to 0 half-way, it returns from 45 in half a second.
	ASSERT_TRUE(set.updateMoveable(pmi(), "turn", ints(90, 0, 0)));
	ModelAnimation::stepAnimations(0.5f, pmi());
	angles a;
	vm_extract_angles_matrix(&a, &smi(1).canonical_orient);
	EXPECT_NEAR(a.p / Deg, 45.0f, 0.05f);
	ASSERT_TRUE(set.updateMoveable(pmi(), "turn", ints(0, 0, 0)));
	ModelAnimation::stepAnimations(0.25f, pmi());
	vm_extract_angles_matrix(&a, &smi(1).canonical_orient);
	EXPECT_NEAR(a.p / Deg, 22.5f, 0.05f);
	ModelAnimation::stepAnimations(0.5f, pmi());
	vm_extract_angles_matrix(&a, &smi(1).canonical_orient);
	EXPECT_NEAR(a.p / Deg, 0.0f, 0.05f);

	// The plain orientation jumps.
	ASSERT_TRUE(set.updateMoveable(pmi(), "face", ints(0, 90, 0)));
	ModelAnimation::stepAnimations(0.01f, pmi());
	vm_extract_angles_matrix(&a, &smi(2).canonical_orient);
	EXPECT_NEAR(a.h / Deg, 90.0f, 0.05f);

	EXPECT_FALSE(set.updateMoveable(pmi(), "nothing", ints(1, 2, 3)));
	EXPECT_THROW(set.updateMoveable(pmi(), "turn", {1.0f, 2.0f, 3.0f}), os::dialogs::ErrorException);
	try {
		set.updateMoveable(pmi(), "turn", {1.0f, 2.0f, 3.0f});
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Argument error trying to update rotation moveable: "), std::string::npos);
	}
	EXPECT_THROW(set.updateMoveable(pmi(), "crane", {1, 2}), os::dialogs::ErrorException);
}

} // namespace
