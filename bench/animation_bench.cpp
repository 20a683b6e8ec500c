/*
 * Measures the time and heap allocations of stepping looping submodel animations on many instances
 * of one model. A bare three-submodel model is built by hand, each submodel gets its own animation
 * in a shared set, and each instance starts all three. The timed loop then advances the instances
 * one by one, with the allocation count read before and after it.
 */
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <cstdio>
#include <cstring>

#include "model/animation/modelanimation.h"
#include "model/model.h"

namespace {

using namespace animation;

constexpr int Slot = 20;
constexpr int Ships = 500;

std::shared_ptr<ModelAnimationSegment> four_segments(ModelAnimationSet& set, const char* submodel)
{
	auto sm = set.getSubmodel(submodel);
	// The serial root plays its children one after another, in the order they are added, so a
	// single segment is active at a time.
	auto root = std::make_shared<ModelAnimationSegmentSerial>();
	root->addSegment(std::make_shared<ModelAnimationSegmentRotation>(sm, angles{1.0f, 0.0f, 0.0f}, std::nullopt, 2.0f,
	                                                                 std::nullopt));
	root->addSegment(std::make_shared<ModelAnimationSegmentTranslation>(sm, vec3d{{{0, 0, 1}}}, std::nullopt, 1.0f,
	                                                                    vec3d{{{0, 0, 4}}}));
	root->addSegment(std::make_shared<ModelAnimationSegmentWait>(0.5f));
	root->addSegment(std::make_shared<ModelAnimationSegmentAxisRotation>(sm, 1.0f, 2.0f, std::nullopt, std::nullopt,
	                                                                     vec3d{{{0, 1, 0}}}));
	return root;
}

// 500 ships with three looping four-segment animations each, stepped one frame per iteration.
void BM_StepAnimations(benchmark::State& state)
{
	auto* pm = new polymodel();
	// The id matches the index in Polygon_models, through which the instances below find the
	// model. The slot takes over the pointer; it is not deleted here but unloaded by slot number
	// at the end.
	pm->id = Slot;
	std::snprintf(pm->filename, sizeof(pm->filename), "animbench.qmf");
	pm->n_models = 3;
	pm->submodel.reset(3);
	const char* names[] = {"door", "arm", "hatch"};
	for (int i = 0; i < 3; ++i) {
		std::strcpy(pm->submodel[i].name, names[i]);
		pm->submodel[i].flags.set(Model::Submodel_flags::Can_move);
	}
	pm->n_detail_levels = 1;
	Polygon_models[Slot] = pm;

	ModelAnimationSet set("benchship");
	std::vector<std::shared_ptr<ModelAnimation>> anims;
	for (int i = 0; i < 3; ++i) {
		auto proto = std::make_shared<ModelAnimation>(false);
		// Looping keeps the animations running however many iterations the library picks, so later
		// passes don't step finished ones.
		proto->m_flags.set(Animation_Flags::Loop);
		proto->setAnimation(four_segments(set, names[i]));
		// Ids 1 to 3 keep the three animations distinct within the set.
		anims.push_back(set.emplace(proto, names[i], "", ModelAnimationTriggerType::Scripted,
		                            ModelAnimationSet::SUBTYPE_DEFAULT, static_cast<unsigned>(i + 1)));
	}
	std::vector<polymodel_instance*> instances;
	for (int s = 0; s < Ships; ++s) {
		polymodel_instance* pmi = model_get_instance(model_create_instance(-1, Slot));
		for (const auto& anim : anims) {
			anim->start(pmi, ModelAnimationDirection::FWD);
		}
		instances.push_back(pmi);
	}
	for (polymodel_instance* pmi : instances) {
		// Whatever the first step allocates happens here, before the count is read, and stays out
		// of the result.
		ModelAnimation::stepAnimations(0.016f, pmi); // warm
	}
	const size_t before = bench_allocation_count();
	for (auto _ : state) {
		for (polymodel_instance* pmi : instances) {
			ModelAnimation::stepAnimations(0.016f, pmi);
		}
		benchmark::ClobberMemory();
	}
	// Averaged over instances and frames: 5000 allocations in 10 iterations would give 5000 / (10
	// * 500) = 1, and 0 means the steady step makes none.
	state.counters["allocs_per_instance_frame"] =
	    static_cast<double>(bench_allocation_count() - before) / (static_cast<double>(state.iterations()) * Ships);
	state.SetItemsProcessed(state.iterations() * Ships);

	// Running animations were started on these instances, so they are stopped before the instances
	// are freed, and the model goes last. The running list and the id map are static and would
	// outlive the local set.
	ModelAnimationSet::stopAnimations();
	ModelAnimationSet::s_animationById.clear();
	model_instance_free_all();
	model_unload(Slot, 1);
}
BENCHMARK(BM_StepAnimations)->Unit(benchmark::kMicrosecond);

} // namespace
