/*
 * Holds the process-wide list of category names and defines the global category objects.
 * Constructing a Category looks its name up in that list, appends it when missing, and keeps the
 * position as its id; getNameById() goes the other way. The list only grows and is never
 * reordered, so an id stays good once handed out. Access goes through one mutex, because
 * categories may be built while other threads look names up. Other translation units can register
 * names before these definitions run, so code must not rely on fixed id numbers.
 */
#include "tracing/categories.h"

#include <mutex>

namespace tracing {
namespace {

// The position of a name in the vector is its id, so removing or sorting entries would make ids
// already stored in Category objects point at other names. Hold the mutex for reads too, since an
// append can move the vector's storage.
struct CategoryRegistry {
	std::mutex mutex;
	TQX_vector<TQX_string> names;
};

CategoryRegistry& registry()
{
	// A function-local static is constructed by the first caller, and the language makes that
	// thread-safe. A plain global could still be unconstructed when another translation unit's
	// static Category registers itself.
	static CategoryRegistry instance;
	return instance;
}

// Search and append happen under one lock, so two threads that register the same new name cannot
// both append it. With the names A and B present, B returns 1, while C is appended and returns 2.
// The search is linear, a cost paid once per constructed Category and not when its id is read.
int register_name(const TQX_string& name)
{
	CategoryRegistry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	for (size_t i = 0; i < reg.names.size(); ++i) {
		if (reg.names[i] == name) {
			return static_cast<int>(i);
		}
	}
	reg.names.push_back(name);
	// Still under the lock; otherwise another thread's append could change the size and this would
	// return the wrong position.
	return static_cast<int>(reg.names.size() - 1);
}

} // namespace

// Only the name goes into the registry. The graphics flag belongs to the object, so two categories
// with equal names share an id even when their flags differ.
Category::Category(const char* name, bool is_graphics_category)
	: _name(name), _graphics_category(is_graphics_category), _id(register_name(_name))
{
}

// The count may be out of date as soon as the lock is released, but it can only have grown, so
// every id below the returned value remains valid.
size_t Category::getCount()
{
	CategoryRegistry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	return reg.names.size();
}

// Returns by value because a reference into the vector could dangle once the lock is gone and
// another registration reallocates the storage.
TQX_string Category::getNameById(int id)
{
	CategoryRegistry& reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	Assertion(id >= 0 && static_cast<size_t>(id) < reg.names.size(), "Category id %d is out of range!", id);
	// Repeats the assertion's test as ordinary code, so a bad id gives an empty string wherever
	// the assertion lets execution continue.
	if (id < 0 || static_cast<size_t>(id) >= reg.names.size()) {
		return {};
	}
	return reg.names[static_cast<size_t>(id)];
}

// A Scope is not registered and has no id. It keeps just the pointer, which is fine here because a
// string literal lives as long as the program.
Scope MainFrameScope("main_frame");

// Registered in this order at start-up.
Category LuaOnFrame("LUA On Frame", true);
Category LuaHooks("LUA hooks", true);
Category DrawSceneTexture("Draw scene texture", true);
Category UpdateDistortion("Update distortion", true);
Category SceneTextureBegin("Scene texture begin", true);
Category SceneTextureEnd("Scene texture end", true);
Category Tonemapping("Tonemapping", true);
Category Bloom("Bloom", true);
Category BloomBrightPass("Bloom bright pass", true);
Category BloomIterationStep("Bloom iteration step", true);
Category BloomCompositeStep("Bloom composite step", true);
Category FXAA("FXAA", true);
Category SMAA("SMAA", true);
Category SMAAEdgeDetection("SMAA Edge Detection", true);
Category SMAACalculateBlendingWeights("SMAA Calculate BLending Weights", true);
Category SMAANeighborhoodBlending("SMAA Neighborhood Blending", true);
Category SMAAResolve("SMAA Resolve", true);
Category Lightshafts("Lightshafts", true);
Category DrawPostEffects("Draw post effects", true);
Category RenderBatchItem("Render batch item", true);
Category RenderBatchBuffer("Render batch buffer", true);
Category LoadBatchingBuffers("Load batching buffers", true);
Category RenderBuffer("Render Buffer", true);
Category UploadModelUniforms("Upload Model Uniforms", true);
Category SubmitDraws("Submit Draws", true);
Category ApplyLights("Apply Lights", true);
Category DrawEffects("Draw Effects", true);
Category SetupNebula("Setup Nebula", true);
Category DrawPoofs("Draw Poofs", true);
Category DrawStars("Draw Stars", true);
Category DrawShields("Draw Shields", true);
Category DrawBeams("Draw Beams", true);
Category DrawStarfield("Draw Starfield", true);
Category DrawMotionDebris("Draw Motion debris", true);
Category DrawBackground("Draw Background", true);
Category DrawSuns("Draw Suns", true);
Category DrawBitmaps("Draw Bitmaps", true);
Category SunspotProcess("Process Sunspots", true);
// The text, not the variable name, decides the id and is what getName() returns, so here it is
// "Render particles". Changing the text changes the name under which the category is registered.
Category ParticlesRenderAll("Render particles", true);
Category EnvironmentMapping("Environment Mapping", true);
Category BuildShadowMap("Build Shadow Map", true);
Category RenderScene("Render scene", true);
Category RenderTrails("Render trails", true);
Category RenderMainFrame("Render frame", true);
Category RenderHUD("Render HUD", true);
Category RenderHUDHook("Render HUD Scripting Hook", true);
Category RenderHUDGauge("Render HUD Gauge", true);
Category RenderTargetingBracket("Render Target bracket", true);
Category RenderNavBracket("Render Nav bracket", true);
Category MainFrame("Main Frame", true);
Category PageFlip("Page flip", true);
Category Volumetrics("Volumetrics", true);
Category NanoVGFlushFrame("NanoVG flush frame", true);
Category NanoVGDrawFill("NanoVG Draw fill", true);
Category NanoVGDrawConvexFill("NanoVG Draw convex fill", true);
Category NanoVGDrawStroke("NanoVG Draw stroke", true);
Category NanoVGDrawTriangles("NanoVG Draw Triangles", true);
Category LineDrawListFlush("Line draw list flush", true);
Category CutsceneStep("Cutscene step", true);
Category CutsceneDrawVideoFrame("Draw cutscene frame", true);
Category CutsceneProcessVideoData("Process video data", true);
Category RocketCompileGeometry("Rocket compile geometry", true);
Category RocketRenderCompiledGeometry("Rocket render compiled geometry", true);
Category RocketLoadTexture("Rocket load texture", true);
Category RocketGenerateTexture("Rocket generate texture", true);
Category RocketRenderGeometry("Rocket render geometry", true);
Category RenderDecals("Render all decals", true);
Category RenderSingleDecal("Render single decal", true);
// From here on the flag is false, so usesGPUCounter() reports false. If nothing else registered
// earlier, LuaOnFrame has id 0 and this entry, after 68 graphics categories, has id 68.
Category SortColliders("Sort Colliders", false);
Category FindOverlapColliders("Find overlap colliders", false);
Category CollidePair("Collide Pair", false);
Category RetimeCollisionCache("Retime Collision Cache", false);
Category WeaponPostMove("Weapon post move", false);
Category ShipPostMove("Ship post move", false);
Category FireballPostMove("Fireball post move", false);
Category DebrisPostMove("Debris post move", false);
Category AsteroidPostMove("Asteroid post move", false);
Category PreMove("Pre Move", false);
Category Physics("Physics", false);
Category PostMove("Post Move", false);
Category CollisionDetection("Collision Detection", false);
Category QueueRender("Queue Render", false);
Category BuildModelUniforms("Build Model Uniforms", false);
Category RepeatingEvents("Repeating events", false);
Category NonrepeatingEvents("Nonrepeating events", false);
Category ParticlesMoveAll("Move particles", false);
Category MoveObjects("Move Objects", false);
Category ProcessParticleEffects("Process particle effects", false);
Category TrailsMoveAll("Trails move all", false);
Category Simulation("Simulation", false);
Category CutsceneProcessDecoder("Process decoder data", false);
Category CutsceneProcessAudioData("Process audio data", false);
Category CutsceneFFmpegVideoDecoder("FFmpeg decode video", false);
Category CutsceneFFmpegAudioDecoder("FFmpeg decode audio", false);
Category LoadMissionLoad("Load mission", false);
Category LoadPostMissionLoad("Mission load post processing", false);
Category LoadModelFile("Load model file", false);
Category ReadModelFile("Read model file", false);
Category ModelCreateVertexBuffers("Create model vertex buffers", false);
Category ModelParseAllBSPTrees("Parse all BSP trees", false);
Category ModelParseBSPTree("Parse BSP tree", false);
Category ModelConfigureVertexBuffers("Model configure vertex buffers", false);
Category ModelCreateTransparencyIndexBuffer("Model create transparency buffer", false);
Category ModelCreateDetailIndexBuffers("Model create detail index buffers", false);
Category PreloadMissionSounds("Preload mission sounds", false);
Category LoadSound("Load Sound", false);
Category LevelPageIn("Level page in", false);
Category PageInStop("Finish page in", false);
Category PageInSingleBitmap("Page in single bitmap", false);
Category ShipPageIn("Ship page in", false);
Category WeaponPageIn("Weapon page in", false);
Category GpuHeapAllocate("GPU heap allocate", false);
Category GpuHeapDeallocate("GPU heap deallocate", false);
// A new category needs a definition here and a matching extern declaration in the header.
// Inserting it higher up shifts the ids of the entries below it, which matters only to code that
// stores raw numbers.
Category ProgramStepOne("Step one program", false);

} // namespace tracing
