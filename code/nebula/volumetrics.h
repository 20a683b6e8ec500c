#pragma once

// The volumetric nebula: one cloud per mission, shaped by a closed hull model. Loading builds a
// 3D bitmap of density and distance-to-surface per voxel (and optionally a noise bitmap), which
// the renderer ray-marches; getAlphaToPos tells other renderers how much of a point the cloud hides.

#include <array>
#include <optional>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class volumetric_nebula {
  public:
	volumetric_nebula() = default;
	~volumetric_nebula();
	volumetric_nebula(const volumetric_nebula&) = delete;
	volumetric_nebula& operator=(const volumetric_nebula&) = delete;

	// Reads the definition after "+Volumetric Nebula:" at the parse position.
	void parse_volumetric_nebula();
	// Absent values stay as they are; present ones are clamped to their ranges.
	void set_runtime_params(std::optional<vec3d> position = std::nullopt, std::optional<int> steps = std::nullopt,
	                        std::optional<int> globalSteps = std::nullopt,
	                        std::optional<float> opacityDistance = std::nullopt,
	                        std::optional<float> alphaLim = std::nullopt,
	                        std::optional<float> emissiveSpread = std::nullopt,
	                        std::optional<float> emissiveIntensity = std::nullopt,
	                        std::optional<float> emissiveFalloff = std::nullopt,
	                        std::optional<float> henyeyGreenstein = std::nullopt,
	                        std::optional<float> globalLightDistanceFactor = std::nullopt,
	                        std::optional<bool> noiseActive = std::nullopt,
	                        std::optional<float> noiseScaleBase = std::nullopt,
	                        std::optional<float> noiseScaleSub = std::nullopt,
	                        std::optional<float> noiseIntensity = std::nullopt,
	                        std::optional<float> nebulaColorR = std::nullopt,
	                        std::optional<float> nebulaColorG = std::nullopt,
	                        std::optional<float> nebulaColorB = std::nullopt,
	                        std::optional<float> noiseColorR = std::nullopt,
	                        std::optional<float> noiseColorG = std::nullopt,
	                        std::optional<float> noiseColorB = std::nullopt,
	                        std::optional<int> resolution = std::nullopt,
	                        std::optional<int> oversampling = std::nullopt,
	                        std::optional<float> smoothing = std::nullopt,
	                        std::optional<int> noiseResolution = std::nullopt);
	// Builds the volume (and noise) bitmaps once.
	void renderVolumeBitmap();

	// For a hull given by code rather than by the mission file (the lab, tests).
	void setHullQmf(const char* filename) { hullQmf = filename; }

	const vec3d& getPos() const { return pos; }
	const vec3d& getSize() const { return size; }
	const TQX_string& getHullQmf() const { return hullQmf; }
	const std::array<float, 3>& getNebulaColor() const { return nebulaColor; }
	float getOpacityDistance() const { return opacityDistance; }
	float getAlphaLim() const { return alphaLim; }
	float getEmissiveSpread() const { return emissiveSpread; }
	float getEmissiveIntensity() const { return emissiveIntensity; }
	float getEmissiveFalloff() const { return emissiveFalloff; }
	float getHenyeyGreensteinCoeff() const { return henyeyGreensteinCoeff; }
	float getGlobalLightDistanceFactor() const { return globalLightDistanceFactor; }
	int getResolution() const { return resolution; }
	int getOversampling() const { return oversampling; }
	int getNoiseResolution() const { return noiseResolution; }
	float getSmoothing() const { return smoothing; }
	bool getNoiseActive() const { return noiseActive; }
	const std::array<float, 2>& getNoiseColorScale() const { return noiseScale; }
	const std::array<float, 3>& getNoiseColor() const { return noiseColor; }
	float getNoiseColorIntensity() const { return noiseColorIntensity; }
	float getUDFScale() const { return udfScale; }
	int getConfiguredSteps() const { return steps; }
	int getConfiguredGlobalLightSteps() const { return globalLightSteps; }
	bool getConfiguredEdgeSmoothing() const { return doEdgeSmoothing; }
	bool get_enabled() const { return enabled; }
	void set_enabled(bool set) { enabled = set; }
	const std::optional<TQX_string>& getNoiseColorFunc1() const { return noiseColorFunc1; }
	const std::optional<TQX_string>& getNoiseColorFunc2() const { return noiseColorFunc2; }

	// Scaled by the nebula detail level, read at every call.
	int getSteps() const;
	int getGlobalLightSteps() const;
	bool getEdgeSmoothing() const;
	float getStepsize() const;
	int getVolumeBitmapSmoothingSteps() const;
	float getGlobalLightStepsize() const;

	int getVolumeBitmapHandle() const;
	int getNoiseVolumeBitmapHandle() const;
	bool isVolumeBitmapValid() const;
	// Texels of the built volume: R, G, B = distance, A = density, x fastest.
	const TQX_vector<ubyte>& getVolumeBitmapData() const { return volumeBitmapData; }
	const TQX_vector<ubyte>& getNoiseVolumeBitmapData() const { return noiseVolumeBitmapData; }

	// Transmittance along the ray from the eye to pnt, with the fog distance scaled by distance_mult.
	float getAlphaToPos(const vec3d& pnt, float distance_mult) const;

  private:
	TQX_string hullQmf;
	vec3d pos = vmd_zero_vector;
	vec3d size = vmd_zero_vector;
	vec3d bb_min = vmd_zero_vector;
	vec3d bb_max = vmd_zero_vector;
	std::array<float, 3> nebulaColor{0.0f, 0.0f, 0.0f};
	bool doEdgeSmoothing = false;
	int steps = 15;
	int globalLightSteps = 6;
	int resolution = 6;
	int oversampling = 2;
	float smoothing = 0.0f;
	int noiseResolution = 5;
	float opacityDistance = 5.0f;
	float alphaLim = 0.001f;
	float emissiveSpread = 0.7f;
	float emissiveIntensity = 1.1f;
	float emissiveFalloff = 1.5f;
	float henyeyGreensteinCoeff = 0.2f;
	float globalLightDistanceFactor = 1.0f;
	bool noiseActive = false;
	std::array<float, 2> noiseScale{1.0f, 1.0f};
	std::optional<TQX_string> noiseColorFunc1;
	std::optional<TQX_string> noiseColorFunc2;
	std::array<float, 3> noiseColor{0.0f, 0.0f, 0.0f};
	float noiseColorIntensity = 1.0f;
	int volumeBitmapHandle = -1;
	TQX_vector<ubyte> volumeBitmapData;
	int noiseVolumeBitmapHandle = -1;
	TQX_vector<ubyte> noiseVolumeBitmapData;
	float udfScale = 1.0f;
	bool enabled = true;
	// Side of the grid that was built, so a later resolution change does not change what is read.
	int builtSide = 0;
};
