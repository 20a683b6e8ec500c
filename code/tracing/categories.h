/*
 * Declares the category and scope objects that traced code refers to. A Category registers its
 * name when constructed and carries the resulting id, which the static functions can turn back
 * into text; a Scope merely wraps a name pointer and takes no part in the registry. The extern
 * objects are all defined in one translation unit, so static initialisers elsewhere must not use
 * them: they may not be constructed yet.
 */
#pragma once

// Trace categories: named kinds of timed region. Ids index a process-wide name registry that is
// created on first use, so categories may be static objects in any translation unit; an equal name
// always gets the same id within one run.

#include "globalincs/pstypes.h"

namespace tracing {

// Copying a Category copies its id without registering again. Destroying one removes nothing from
// the registry, so its id can still be resolved to a name afterwards.
class Category {
  public:
	// Takes the registry lock and searches the registered names, so build a category once and
	// reuse it rather than making one per event. The text is copied, so the argument need not
	// outlive the call.
	Category(const char* name, bool is_graphics_category);

	// The pointer refers to this object's own string and is valid only as long as the object lives
	// and is not assigned to.
	const char* getName() const { return _name.c_str(); }
	bool usesGPUCounter() const { return _graphics_category; }
	int getId() const { return _id; }

	// Number of registered names; a copy of the name of an id.
	static size_t getCount();
	// Valid ids run from 0 to getCount() - 1.
	static TQX_string getNameById(int id);

  private:
	// Must stay declared before _id: members are initialised in declaration order, and the
	// constructor reads _name to work out _id.
	TQX_string _name;
	bool _graphics_category;
	// Meaningful only within the running process. It depends on registration order, so it should
	// not be saved and compared with an id from another run.
	int _id;
};

// Identifies one family of asynchronous events (for example all events of the main frame).
class Scope {
  public:
	// Stores the pointer and not the text, so the string must outlive the Scope, as a literal
	// does. Being explicit, it keeps a bare string from turning into a Scope unnoticed.
	explicit Scope(const char* name) : _name(name) {}
	const char* getName() const { return _name; }

  private:
	const char* _name;
};

extern Scope MainFrameScope;

// Categories also timed on the graphics device.
extern Category LuaOnFrame;
// The grouping here is for readers only; the flag passed at the definition decides what
// usesGPUCounter() returns. Moving a category to the other group means changing that flag as well.
extern Category LuaHooks;
extern Category DrawSceneTexture;
extern Category UpdateDistortion;
extern Category SceneTextureBegin;
extern Category SceneTextureEnd;
extern Category Tonemapping;
extern Category Bloom;
extern Category BloomBrightPass;
extern Category BloomIterationStep;
extern Category BloomCompositeStep;
extern Category FXAA;
extern Category SMAA;
extern Category SMAAEdgeDetection;
extern Category SMAACalculateBlendingWeights;
extern Category SMAANeighborhoodBlending;
extern Category SMAAResolve;
extern Category Lightshafts;
extern Category DrawPostEffects;
extern Category RenderBatchItem;
extern Category RenderBatchBuffer;
extern Category LoadBatchingBuffers;
extern Category RenderBuffer;
extern Category UploadModelUniforms;
extern Category SubmitDraws;
extern Category ApplyLights;
extern Category DrawEffects;
extern Category SetupNebula;
extern Category DrawPoofs;
extern Category DrawStars;
extern Category DrawShields;
extern Category DrawBeams;
extern Category DrawStarfield;
extern Category DrawMotionDebris;
extern Category DrawBackground;
extern Category DrawSuns;
extern Category DrawBitmaps;
extern Category SunspotProcess;
extern Category ParticlesRenderAll;
extern Category EnvironmentMapping;
extern Category BuildShadowMap;
extern Category RenderScene;
extern Category RenderTrails;
extern Category RenderMainFrame;
extern Category RenderHUD;
extern Category RenderHUDHook;
extern Category RenderHUDGauge;
extern Category RenderTargetingBracket;
extern Category RenderNavBracket;
extern Category MainFrame;
extern Category PageFlip;
extern Category Volumetrics;
extern Category NanoVGFlushFrame;
extern Category NanoVGDrawFill;
extern Category NanoVGDrawConvexFill;
extern Category NanoVGDrawStroke;
extern Category NanoVGDrawTriangles;
extern Category LineDrawListFlush;
extern Category CutsceneStep;
extern Category CutsceneDrawVideoFrame;
extern Category CutsceneProcessVideoData;
extern Category RocketCompileGeometry;
extern Category RocketRenderCompiledGeometry;
extern Category RocketLoadTexture;
extern Category RocketGenerateTexture;
extern Category RocketRenderGeometry;
extern Category RenderDecals;
extern Category RenderSingleDecal;

// Categories timed on the processor only.
extern Category SortColliders;
// These are defined with a false flag, the same value MonitorBase passes for the category of a
// counter.
extern Category FindOverlapColliders;
extern Category CollidePair;
extern Category RetimeCollisionCache;
extern Category WeaponPostMove;
extern Category ShipPostMove;
extern Category FireballPostMove;
extern Category DebrisPostMove;
extern Category AsteroidPostMove;
extern Category PreMove;
extern Category Physics;
extern Category PostMove;
extern Category CollisionDetection;
extern Category QueueRender;
extern Category BuildModelUniforms;
extern Category RepeatingEvents;
extern Category NonrepeatingEvents;
extern Category ParticlesMoveAll;
extern Category MoveObjects;
extern Category ProcessParticleEffects;
extern Category TrailsMoveAll;
extern Category Simulation;
extern Category CutsceneProcessDecoder;
extern Category CutsceneProcessAudioData;
extern Category CutsceneFFmpegVideoDecoder;
extern Category CutsceneFFmpegAudioDecoder;
extern Category LoadMissionLoad;
extern Category LoadPostMissionLoad;
extern Category LoadModelFile;
extern Category ReadModelFile;
extern Category ModelCreateVertexBuffers;
extern Category ModelParseAllBSPTrees;
extern Category ModelParseBSPTree;
extern Category ModelConfigureVertexBuffers;
extern Category ModelCreateTransparencyIndexBuffer;
extern Category ModelCreateDetailIndexBuffers;
extern Category PreloadMissionSounds;
extern Category LoadSound;
extern Category LevelPageIn;
extern Category PageInStop;
extern Category PageInSingleBitmap;
extern Category ShipPageIn;
extern Category WeaponPageIn;
extern Category GpuHeapAllocate;
extern Category GpuHeapDeallocate;
extern Category ProgramStepOne;

} // namespace tracing
