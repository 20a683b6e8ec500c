#include "model_fixture.h"

#include "globalincs/systemvars.h"
#include "model/model_helpers.h"

TEST(ModelUiCache, InstancesLiveFiveIdleFramesAndGoInTheSixth)
{
	model_test::install_mesh_model(12, qmf::box(1.0f));
	const int saved = Framecount;
	Framecount = 100;
	int instance = -1;
	EXPECT_EQ(model_get_cached_ui_render_instance(12, &instance, 0), 1);
	ASSERT_GE(instance, 0);
	int again = -1;
	EXPECT_EQ(model_get_cached_ui_render_instance(12, &again, 0), 0);
	EXPECT_EQ(again, instance);

	for (Framecount = 101; Framecount <= 105; ++Framecount) {
		model_process_cached_ui_render_instances();
		ASSERT_EQ(model_cached_ui_render_instance_count(), 1u) << Framecount;
	}
	Framecount = 106;
	model_process_cached_ui_render_instances();
	EXPECT_EQ(model_cached_ui_render_instance_count(), 0u);
	EXPECT_EQ(model_get_instance(instance), nullptr) << "the evicted instance is deleted";

	EXPECT_EQ(model_hash_subsystem_name_list_for_cache({}), 0u);
	EXPECT_EQ(model_hash_subsystem_name_list_for_cache({"Radar", "engine"}),
	          model_hash_subsystem_name_list_for_cache({"ENGINE", "radar"}));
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
