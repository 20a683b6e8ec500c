#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "jumpnode/jumpnode.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"

namespace {

// Nodes over the box model installed as "subspacenode.qmf".
class JumpNodeTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		obj_init();
		Jump_nodes.clear();
		// The first load of a run starts the model slots: let that happen before installing.
		model_load("none");
		std::snprintf(model_test::install_mesh_model(Slot, qmf::box(10.0f))->filename, FILESPEC_LENGTH, "%s",
		              "subspacenode.qmf");
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		obj_delete_all();
		jumpnode_level_close();
		model_unload(Slot, 1);
		Game_mode = 0;
		Player_ai = nullptr;
	}
	static CJumpNode& add(const vec3d& pos)
	{
		Jump_nodes.emplace_back(&pos);
		return Jump_nodes.back();
	}
	static constexpr int Slot = 17;
};

TEST_F(JumpNodeTest, NodesAreNamedInOrderAndRenamedSafely)
{
	add(vmd_zero_vector);
	add(vm_vec_new(100, 0, 0));
	CJumpNode& third = add(vm_vec_new(200, 0, 0));
	EXPECT_STREQ(third.GetName(), "Jump Node 2");
	EXPECT_GT(third.GetRadius(), 0.0f);
	EXPECT_EQ(third.GetModelNumber(), Slot);

	EXPECT_TRUE(third.SetName("Alpha#Gate 1"));
	EXPECT_STREQ(third.GetDisplayName(), "Alpha");
	EXPECT_TRUE(third.SetName("Beta"));
	EXPECT_FALSE(third.HasDisplayName());
	third.SetDisplayName("Shown");
	EXPECT_STREQ(third.GetDisplayName(), "Shown");
	third.SetDisplayName("BETA");
	EXPECT_FALSE(third.HasDisplayName());

	// A second node of one name is refused rather than left ambiguous.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_FALSE(Jump_nodes[0].SetName("beta"));
	EXPECT_EQ(warnings.size(), 1u);
	EXPECT_STREQ(Jump_nodes[0].GetName(), "Jump Node 0");
	EXPECT_EQ(jumpnode_lookup("BETA"), 2);
}

TEST_F(JumpNodeTest, ColoursVisibilityAndContainment)
{
	add(vmd_zero_vector);
	add(vm_vec_new(5, 0, 0));
	CJumpNode& first = Jump_nodes[0];
	CJumpNode& second = Jump_nodes[1];
	first.SetAlphaColor(300, 255, -4, 255);
	EXPECT_TRUE(first.IsColored());
	EXPECT_EQ(first.GetColor().red, 255);
	EXPECT_EQ(first.GetColor().blue, 0);
	first.SetAlphaColor(0, 255, 0, 255);
	EXPECT_FALSE(first.IsColored());

	// On the sphere counts as in; of overlapping nodes the earlier wins.
	const vec3d edge = vm_vec_new(first.GetRadius(), 0, 0);
	const int ship = obj_create(OBJ_SHIP, -1, 0, nullptr, &edge, 1.0f, {}, true);
	EXPECT_EQ(jumpnode_get_which_in(&Objects[ship]), &first);
	Objects[ship].pos = vm_vec_new(1000, 0, 0);
	EXPECT_EQ(jumpnode_get_which_in(&Objects[ship]), nullptr);

	// Hiding the player's target clears it.
	ai_info player_ai;
	player_ai.target_objnum = second.GetZURObjectNumber();
	Player_ai = &player_ai;
	Game_mode = GM_IN_MISSION;
	second.SetVisibility(false);
	EXPECT_TRUE(second.IsHidden());
	EXPECT_EQ(player_ai.target_objnum, -1);
	EXPECT_EQ(second.RenderFlags(), 0x4500381u);

	// Removing the object frees the model use and keeps the node listed.
	obj_delete(first.GetZURObjectNumber());
	EXPECT_EQ(first.GetZURObjectNumber(), -1);
	EXPECT_EQ(first.GetModelNumber(), -1);
	EXPECT_EQ(Jump_nodes.size(), 2u);
}

} // namespace
