#pragma once

// Decals: textured boxes projected onto ship hulls (scorch marks of weapon hits, marks that
// scripts paint, one-frame marks of particles and insignias), their definitions from "*-dcl.tbm",
// the references other tables make to them, and the frame pass that hands them to the renderer.

#include <tuple>
#include <variant>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "utils/RandomRange.h"

class object;
struct ship;

namespace decals {

// Angle cut-off, and the angle fading starts at, between hull and projection axis; the shader
// takes them with every decal.
constexpr float DECAL_ANGLE_CUTOFF = 0.7853982f;
constexpr float DECAL_ANGLE_FADE_START = 0.5235988f;
// Live decals beyond this evict the oldest: eternal decals would otherwise pile up all mission.
constexpr size_t MAX_ACTIVE_DECALS = 16384;

// One definition: up to three textures or animations, each loaded on first use and owned.
class DecalDefinition {
  public:
	explicit DecalDefinition(TQX_string name);
	~DecalDefinition();
	DecalDefinition(DecalDefinition&& other) noexcept;
	DecalDefinition& operator=(DecalDefinition&& other) noexcept;
	DecalDefinition(const DecalDefinition&) = delete;
	DecalDefinition& operator=(const DecalDefinition&) = delete;

	// Reads "+Diffuse:", "+Glow:" and "+Normal:", each with an optional "+Loop:".
	void parse();
	void loadBitmaps();
	void pageIn();
	bool bitmapsLoaded() const;

	const TQX_string& getName() const { return _name; }
	int getDiffuseBitmap() const { return _diffuseBitmap; }
	int getGlowBitmap() const { return _glowBitmap; }
	int getNormalBitmap() const { return _normalBitmap; }
	bool isDiffuseLooping() const { return _loopDiffuse; }
	bool isGlowLooping() const { return _loopGlow; }
	bool isNormalLooping() const { return _loopNormal; }

  private:
	void release();

	TQX_string _name;
	TQX_string _diffuseFilename;
	bool _loopDiffuse = true;
	TQX_string _glowFilename;
	bool _loopGlow = true;
	TQX_string _normalMapFilename;
	bool _loopNormal = true;
	int _diffuseBitmap = -1;
	int _glowBitmap = -1;
	int _normalBitmap = -1;
};

extern TQX_vector<DecalDefinition> DecalDefinitions;
// The renderer can draw decals; the user wants them (only scripts change the option).
extern bool Decal_system_active;
extern bool Decal_option_active;

// A table's reference to a definition with the size and life of the decals made from it.
struct creation_info {
	int definition_handle = -1;
	// Edge of a cube-shaped decal.
	util::ParsedRandomFloatRange radius = util::UniformFloatRange(-1.0f);
	// A box-shaped decal; negative: the cube of radius.
	float width = -1.0f;
	float height = -1.0f;
	// Seconds; not positive: forever.
	util::ParsedRandomFloatRange lifetime = util::UniformFloatRange(-1.0f);
	bool random_rotation = false;
};

// One live decal, in the frame of a submodel of its object.
struct Decal {
	// A definition index, or the bitmap triple (diffuse, glow, normal); -1 for none.
	std::variant<int, std::tuple<int, int, int>> definition_handle = -1;
	object_h object;
	// OBJ_NONE marks the decal for deletion.
	int orig_obj_type = OBJ_NONE;
	int submodel = -1;
	float creation_time = -1.0f;
	// Seconds; not positive: forever.
	float lifetime = -1.0f;
	vec3d position = vmd_zero_vector;
	// Size of the projection box along its right, up and forward axes.
	vec3d scale = vm_vec_new(1.0f, 1.0f, 1.0f);
	matrix orientation = vmd_identity_matrix;

	bool isValid() const;
	void markForDeletion() { orig_obj_type = OBJ_NONE; }
};

// Opacity at a mission time in seconds: full until 80 % of the life, then fading out.
float decalAlpha(const Decal& decal, float now);

extern TQX_vector<Decal> active_decals;
extern TQX_vector<Decal> active_single_frame_decals;

void initialize();
void shutdown();
// Drops the live decals after a mission load.
void initializeMission();

// Index of the first definition of exactly that name, or -1.
int findDecalDefinition(const TQX_string& name);
// Reads a definition name and its "+Radius:", "+Lifetime:" and "+Use Random Rotation:" at the
// parse position; the first two are required for a new entry.
void parseDecalReference(creation_info& info, bool is_new_entry);
// Reads one "*-dcl.tbm".
void parse_decals_table(const char* filename);
void loadBitmaps(const creation_info& info);
void pageInDecal(const creation_info& info);
bool decalSystemActive();

// Places a decal on a submodel of a ship at a position and orientation of the submodel's frame.
void addDecal(const creation_info& info, const object* host, int submodel, const vec3d& local_pos,
              const matrix& local_orient);
// A decal drawn in the next frame only.
void addSingleFrameDecal(Decal&& decal);
// Marks the ship's decals for deletion (its class changed).
void invalidateForShip(const ship* shipp);

// Drops invalid decals and draws the others; once per frame after the objects are queued.
void renderAll();

} // namespace decals
