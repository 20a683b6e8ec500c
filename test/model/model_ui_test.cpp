/*
 * Checks the interface side of models: the cache of instances drawn in menus, the tech room view
 * built on it, and texture replacement on a live instance. The cache finds an instance by model
 * number and a hash of the destroyed subsystems, and drops it by comparing Framecount with the
 * frame of its last use. These are globals that outlast a test, so each test that fills the cache
 * empties it and resets what it changed.
 */
#include "model_fixture.h"

#include <cstring>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "model/model_helpers.h"
#include "model/modelrender.h"
#include "ship/ship.h"

TEST(ModelUiCache, InstancesLiveFiveIdleFramesAndGoInTheSixth)
{
	model_test::install_mesh_model(12, qmf::box(1.0f));
	const int saved = Framecount;
	Framecount = 100;
	int instance = -1;
	// The result is 1 when an instance had to be made and 0 when a cached one was found, as the
	// second call with the same key shows.
	EXPECT_EQ(model_get_cached_ui_render_instance(12, &instance, 0), 1);
	ASSERT_GE(instance, 0);
	int again = -1;
	EXPECT_EQ(model_get_cached_ui_render_instance(12, &again, 0), 0);
	EXPECT_EQ(again, instance);

	// The instance was last used in frame 100. In frames 101 to 105 it has been idle for 1 to 5
	// frames and stays; in frame 106 it is 106 - 100 = 6 and goes.
	for (Framecount = 101; Framecount <= 105; ++Framecount) {
		model_process_cached_ui_render_instances();
		ASSERT_EQ(model_cached_ui_render_instance_count(), 1u) << Framecount;
	}
	Framecount = 106;
	model_process_cached_ui_render_instances();
	EXPECT_EQ(model_cached_ui_render_instance_count(), 0u);
	EXPECT_EQ(model_get_instance(instance), nullptr) << "the evicted instance is deleted";

	// An empty list gives 0, the key passed above. Order and case of the names don't change the
	// hash, so the same damage finds the same instance however it is listed.
	EXPECT_EQ(model_hash_subsystem_name_list_for_cache({}), 0u);
	EXPECT_EQ(model_hash_subsystem_name_list_for_cache({"Radar", "engine"}),
	          model_hash_subsystem_name_list_for_cache({"ENGINE", "radar"}));
	// A fresh entry under another key shows that clearing doesn't wait for entries to grow old.
	model_get_cached_ui_render_instance(12, &instance, 1);
	model_clear_cached_ui_render_instances();
	EXPECT_EQ(model_cached_ui_render_instance_count(), 0u);
	Framecount = saved;
	model_unload(12, 1);
}

TEST_F(ModelFileTest, AMissingTechRoomModelWarnsAndDrawsNothing)
{
	test::ReportCapture capture;
	EXPECT_FALSE(render_tech_model(TECH_QMF, 0, 0, 100, 100, 1.0f, true, -1, &vmd_identity_matrix, "nowhere.qmf",
	                               0.5f, &vmd_zero_vector));
	EXPECT_NE(capture.reports().find("nowhere.qmf"), std::string::npos);
}

TEST_F(ModelFileTest, LiveTextureReplacementHidesOrSwapsTheFirstMapHoldingTheName)
{
	const auto still = imgtest::png(imgtest::image::solid(4, 4, 0x808080FFu), 3);
	for (const char* name : {"hull01", "panel", "spare"}) {
		bmtest::write_file(folder.file(std::string("data/maps/") + name + ".png"), still);
	}
	bmtest::ScopedBmpman bmpman;
	qmf::model m = qmf::single(qmf::box(10.0f));
	m.textures = {"hull01", "panel"};
	const int id = load_recorded("tex.qmf", qmf::write(m));
	ASSERT_GE(id, 0);
	const int instance = model_create_instance(-1, id);
	polymodel_instance* pmi = model_get_instance(instance);

	// The mixed case shows that the keyword is compared without regard to case. The table holds
	// TM_NUM_TYPES slots for each map, so panel, map 1, has its base texture at 1 * TM_NUM_TYPES +
	// TM_BASE.
	modelinstance_replace_active_texture(pmi, "panel", "InViSiBle");
	ASSERT_TRUE(pmi->texture_replace);
	EXPECT_EQ((*pmi->texture_replace)[1 * TM_NUM_TYPES + TM_BASE], TEXTURE_REPLACE_INVISIBLE);
	// The model itself doesn't use spare, so its bitmap has to be loaded by the replacement.
	modelinstance_replace_active_texture(pmi, "hull01", "spare");
	EXPECT_GE((*pmi->texture_replace)[0 * TM_NUM_TYPES + TM_BASE], 0);

	test::ReportCapture capture;
	// A full copy, so that the comparison below would show a change in whichever slot it happened.
	const model_texture_replace before = *pmi->texture_replace;
	modelinstance_replace_active_texture(pmi, "nowhere", "spare");
	EXPECT_NE(capture.reports().find("Invalid texture 'nowhere' used for replacement texture"), std::string::npos);
	EXPECT_EQ(*pmi->texture_replace, before);
	model_delete_instance(instance);
}

TEST_F(ModelFileTest, TechRoomShipViewsShowTheirDestroyedSubsystems)
{
	gr_screen = screen{};
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	gr_screen.aspect = 1.0f;
	graphicstest::RecordingBackend backend;
	qmf::model m = qmf::single(qmf::box(10.0f));
	qmf::submodel part = m.submodels[0];
	part.name = "radar";
	// A child of the hull, at index 1 once pushed. The subsystem entry below has to carry the same
	// number.
	part.parent = 0;
	m.submodels.push_back(part);
	put("ship.qmf", qmf::write(m));
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& sip = Ship_info[0];
	strcpy_s(sip.qmf_file, "ship.qmf");

	EXPECT_TRUE(render_tech_model(TECH_SHIP, 0, 0, 320, 240, 1.0f, true, 0, &vmd_identity_matrix));
	EXPECT_EQ(model_cached_ui_render_instance_count(), 1u);
	// The first view has already loaded this file, so this gives the number of that same model,
	// which the cache lookup below relies on.
	const int id = model_load("ship.qmf", nullptr, ErrorType::WARNING);
	sip.subsystems.resize(1);
	sip.n_subsystems = 1;
	strcpy_s(sip.subsystems[0].subobj_name, "radar");
	sip.subsystems[0].subobj_num = 1;
	sip.subsystems[0].model_num = id;
	// Upper case, while the subsystem is called radar: the match must ignore case here as well.
	const TQX_vector<TQX_string> destroyed = {"RADAR"};
	EXPECT_TRUE(render_tech_model(TECH_SHIP, 0, 0, 320, 240, 1.0f, true, 0, &vmd_identity_matrix, nullptr, 0.0f,
	                              nullptr, "", destroyed));
	EXPECT_EQ(model_cached_ui_render_instance_count(), 2u) << "another set of destroyed subsystems, another instance";
	int instance = -1;
	// Asks the cache with the key the view should have used. The answer 0 means the instance was
	// found, so the submodel checked next belongs to the one that was drawn.
	EXPECT_EQ(model_get_cached_ui_render_instance(id, &instance, model_hash_subsystem_name_list_for_cache(destroyed)),
	          0);
	EXPECT_TRUE(model_get_instance(instance)->submodel[1].blown_off);

	// There is one ship class, so index 5 is out of range and the view is refused.
	EXPECT_FALSE(render_tech_model(TECH_SHIP, 0, 0, 320, 240, 1.0f, true, 5, &vmd_identity_matrix));
	EXPECT_FALSE(render_tech_model(TECH_WEAPON, 0, 0, 320, 240, 1.0f, true, 0, &vmd_identity_matrix))
	    << "no weapon class";
	model_clear_cached_ui_render_instances();
	Ship_info.clear();
	gr_reset_matrices();
	gr_screen = screen{};
}
