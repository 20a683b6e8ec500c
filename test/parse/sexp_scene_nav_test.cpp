// Navigation points, autopilot settings and jump node changes, with their replays.

#include "ship_ops_fixture.h"

#include "autopilot/autopilot.h"
#include "jumpnode/jumpnode.h"
#include "model/model_helpers.h"
#include "object/waypoint.h"

namespace shipops {
namespace {

// Drives navigation points, autopilot flags and jump nodes through formulas, then looks at Navs,
// CurrentNav, the ship and wing flags and the jump node itself. Each test starts with no points,
// no selection and one waypoint path. The replay tests collect the host's bytes, undo the host's
// changes and check that the client rebuilds them. The last test also feeds the client a colour
// entry written by hand.
class SexpSceneNavTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		Navs.clear();
		// CurrentNav is an index into Navs, so the two are reset together; an old index would
		// point at nothing.
		CurrentNav = -1;
		waypoint_add_list("Path 1", {vm_vec_new(0, 0, 100), vm_vec_new(0, 0, 300)});
	}
	void TearDown() override
	{
		Navs.clear();
		CurrentNav = -1;
		Waypoint_lists.clear();
		ShipOpsTest::TearDown();
	}
	// Matches without regard to case and returns null for an unknown name. The result points into
	// Navs, so look it up again after points are added, deleted or cleared.
	static const NavPoint* nav(const char* name)
	{
		for (const NavPoint& np : Navs) {
			if (!stricmp(np.m_NavName, name)) {
				return &np;
			}
		}
		return nullptr;
	}
};

TEST_F(SexpSceneNavTest, PointsAreAddedFlaggedSelectedAndMeasured)
{
	Player_obj->pos = vmd_zero_vector;
	// Waypoints count from 1, so 2 is the one at z = 300. With the player at the origin, that is
	// the distance expected below.
	run("( add-nav-waypoint \"Nav A\" \"Path 1\" 2 )");
	ASSERT_NE(nav("Nav A"), nullptr);
	EXPECT_EQ(run("( distance-to-nav \"Nav A\" )"), 300);
	EXPECT_EQ(run("( distance-to-nav \"Nowhere\" )"), -1);
	EXPECT_EQ(run("( is-nav-visited \"Nav A\" )"), SEXP_FALSE);
	run("( set-nav-visited \"Nav A\" )");
	EXPECT_EQ(run("( is-nav-visited \"Nav A\" )"), SEXP_TRUE);

	run("( select-nav \"Nav A\" )");
	EXPECT_EQ(CurrentNav, 0);
	run("( add-nav-ship \"Nav B\" \"Alpha 2\" )");
	run("( hide-nav \"Nav B\" )");
	run("( select-nav \"Nav B\" )");
	EXPECT_EQ(CurrentNav, 0) << "a hidden point is not selected";
	// Each colour part is brought into 0 to 255: 300 becomes 255, -4 becomes 0 and 20 stays.
	run_warned("( set-nav-color 300 -4 20 \"Nav B\" )");
	EXPECT_EQ(nav("Nav B")->normal_color[0], 255);
	EXPECT_EQ(nav("Nav B")->normal_color[1], 0);
	EXPECT_EQ(nav("Nav B")->normal_color[2], 20);

	// A repeated name is accepted, so these adds fill the list, and those past MAX_NAVPOINTS are
	// dropped.
	for (int i = 0; i < 10; ++i) {
		run("( add-nav-waypoint \"More\" \"Path 1\" 1 )");
	}
	EXPECT_EQ(Navs.size(), static_cast<size_t>(MAX_NAVPOINTS));
	run("( del-nav \"Nav A\" )");
	EXPECT_EQ(nav("Nav A"), nullptr);
	EXPECT_EQ(CurrentNav, -1) << "deleting the selected point clears the selection";
}

TEST_F(SexpSceneNavTest, VisibilityIsWorkedOutForEachPlayer)
{
	// The last argument limits who sees the point. A point meant for others is still added, only
	// with NP_HIDDEN set.
	const auto packet = as_host({"( add-nav-waypoint \"Seen\" \"Path 1\" 1 \"Alpha 1\" )",
	                             "( add-nav-waypoint \"Unseen\" \"Path 1\" 1 \"Beta\" )", "( add-nav-ship \"Follow\" \"Alpha 2\" )"});
	EXPECT_FALSE(nav("Seen")->flags & NP_HIDDEN);
	EXPECT_TRUE(nav("Unseen")->flags & NP_HIDDEN);
	// With the list emptied, all three points must come from the packet, and the client works out
	// the hidden flag itself.
	Navs.clear();
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	ASSERT_EQ(Navs.size(), 3u);
	EXPECT_FALSE(nav("Seen")->flags & NP_HIDDEN);
	EXPECT_TRUE(nav("Unseen")->flags & NP_HIDDEN);
	// A point tied to a ship takes its position from that ship.
	EXPECT_LT(vm_vec_dist(nav("Follow")->GetPosition(), &obj("Alpha 2")->pos), 0.01f);
}

TEST_F(SexpSceneNavTest, CarryAndNeedsLinkExcludeEachOther)
{
	// One formula accepts ships and wings; for a wing the flag goes on the wing's own record.
	run("( set-nav-carry \"Alpha 2\" \"Gamma\" )");
	EXPECT_TRUE(live("Alpha 2")->flags[Ship::Ship_Flags::Navpoint_carry]);
	EXPECT_TRUE(Wings[wing_name_lookup("Gamma", 1)].flags[Ship::Wing_Flags::Nav_carry]);
	EXPECT_EQ(run("( is-nav-linked \"Alpha 2\" )"), SEXP_TRUE);
	// Asking for a link takes the carry flag away, which is why the same ship stops counting as
	// linked.
	run("( set-nav-needslink \"Alpha 2\" )");
	EXPECT_TRUE(live("Alpha 2")->flags[Ship::Ship_Flags::Navpoint_needslink]);
	EXPECT_EQ(run("( is-nav-linked \"Alpha 2\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( is-nav-linked \"Later\" )"), SEXP_NAN);

	run("( use-autopilot ( false ) )");
	// This flag is a negative one: ( false ) for using the autopilot sets it.
	EXPECT_TRUE(The_mission.flags[Mission::Mission_Flags::Deactivate_ap]);
	run("( use-nav-cinematics ( true ) )");
	EXPECT_TRUE(The_mission.flags[Mission::Mission_Flags::Use_ap_cinematics]);
}

TEST_F(SexpSceneNavTest, JumpNodeChangesReplay)
{
	constexpr int Slot = 17;
	// The model is in its slot before the node is created, and is unloaded only after
	// jumpnode_level_close, so no node outlives it.
	std::snprintf(model_test::install_mesh_model(Slot, qmf::box(10.0f))->filename, FILESPEC_LENGTH, "%s",
	              "subspacenode.qmf");
	const vec3d pos = vm_vec_new(0, 0, 5000);
	Jump_nodes.emplace_back(&pos);
	Jump_nodes.back().SetName("Node 1");
	// The unknown node "Nowhere" is passed over, and the red of 300 is limited to 255 before it is
	// checked on either side.
	const auto packet = as_host({"( set-jumpnode-color \"Node 1\" 300 10 20 30 )", "( hide-jumpnode \"Node 1\" \"Nowhere\" )",
	                             "( set-jumpnode-display-name \"Node 1\" \"Gate\" )"});
	CJumpNode* jn = jumpnode_get_by_name("Node 1");
	ASSERT_NE(jn, nullptr);
	EXPECT_EQ(jn->GetColor().red, 255);
	EXPECT_TRUE(jn->IsHidden());
	// Visibility, colour and display name are all changed back, so each of the three entries has
	// something to prove.
	jn->SetVisibility(true);
	jn->SetAlphaColor(0, 0, 0, 0);
	jn->SetDisplayName("Node 1");
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	EXPECT_EQ(jn->GetColor().red, 255);
	EXPECT_EQ(jn->GetColor().green, 10);
	EXPECT_TRUE(jn->IsHidden());
	EXPECT_STREQ(jn->GetDisplayName(), "Gate");

	std::vector<ubyte> forged;
	// A name travels as its length in two bytes and then its characters, with no closing zero. The
	// colour of 9999 that follows is refused, not limited as in the formula.
	put_ushort(forged, 6);
	for (const char c : std::string("Node 1")) {
		forged.push_back(static_cast<ubyte>(c));
	}
	put_int(forged, 9999);
	as_client(entry(OP_SET_JUMPNODE_COLOR, forged));
	EXPECT_EQ(warnings_containing("invalid colour in multi_sexp_set_jumpnode_color"), 1);
	run_warned("( set-jumpnode-model \"Node 1\" \"../secret.qmf\" ( false ) )");
	EXPECT_EQ(warnings_containing("is not a plain file name"), 1);
	jumpnode_level_close();
	model_unload(Slot, 1);
}

} // namespace
} // namespace shipops
