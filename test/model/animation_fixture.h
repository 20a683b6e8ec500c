#pragma once

// A three-submodel model ("door", "arm", "hatch") in a slot with one instance, and an animation
// set that owns the animations built on it. The running registry is emptied around each test.

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "vantor2/vantor2.h"

namespace anim_test {

using namespace animation;

inline constexpr int Slot = 7;

class AnimationTest : public ::testing::Test {
  public:
	void SetUp() override
	{
		ModelAnimationSet::stopAnimations();
		if (Polygon_models[Slot] != nullptr) {
			model_unload(Slot, 1);
		}
		auto* pm = new polymodel();
		pm->id = Slot;
		std::snprintf(pm->filename, sizeof(pm->filename), "animtest.qmf");
		pm->n_models = 3;
		pm->submodel.reset(3);
		const char* names[] = {"door", "arm", "hatch"};
		for (int i = 0; i < 3; ++i) {
			std::strcpy(pm->submodel[i].name, names[i]);
			pm->submodel[i].flags.set(Model::Submodel_flags::Can_move);
		}
		pm->n_detail_levels = 1;
		Polygon_models[Slot] = pm;
		instance = model_create_instance(-1, Slot);
		saved_frametime = flFrametime;
		flFrametime = 0.1f;
	}
	void TearDown() override
	{
		ModelAnimationSet::stopAnimations();
		ModelAnimationSet::s_animationById.clear();
		model_instance_free_all();
		model_unload(Slot, 1);
		flFrametime = saved_frametime;
	}
	polymodel_instance* pmi() const { return model_get_instance(instance); }
	submodel_instance& smi(int n) const { return pmi()->submodel[static_cast<size_t>(n)]; }
	bool registered() const { return ModelAnimationSet::s_runningAnimations.count(pmi()->id) != 0; }

	// Adds an animation with the root segment to the set under the trigger and returns the set's copy.
	std::shared_ptr<ModelAnimation> add(std::shared_ptr<ModelAnimationSegment> root,
	                                    flagset<Animation_Flags> flags = {},
	                                    ModelAnimationTriggerType type = ModelAnimationTriggerType::Scripted,
	                                    const std::string& name = "", int subtype = ModelAnimationSet::SUBTYPE_DEFAULT,
	                                    bool initial = false)
	{
		auto proto = std::make_shared<ModelAnimation>(initial);
		proto->m_flags = flags;
		proto->setAnimation(std::move(root));
		return set.emplace(proto, "test", name, type, subtype, ++next_id);
	}
	// A one-second slide of the door by one metre along z.
	std::shared_ptr<ModelAnimationSegment> slide(const char* submodel = "door", float z = 1.0f, float time = 1.0f)
	{
		return std::make_shared<ModelAnimationSegmentTranslation>(
		    set.getSubmodel(submodel), vec3d{{{0.0f, 0.0f, z}}}, std::nullopt, time, std::nullopt);
	}

	ModelAnimationSet set{"testship"};
	int instance = -1;
	unsigned int next_id = 0;
	float saved_frametime = 0.0f;
};

} // namespace anim_test
