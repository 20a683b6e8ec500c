/*
 * Holds the model viewer's display state and declares the calls that draw a frame from it. Render
 * flags, team color, texture quality and the camera live in one LabRenderer, whose inline setters
 * merely store a value. The shadow and ambient-occlusion setters are static and write program-wide
 * variables instead, so their effect does not belong to an instance. gfx_options bundles graphics
 * values for resetGraphicsSettings, and hudLines returns text with positions as plain data.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "globalincs/flagset.h"
#include "graphics/2d.h"
#include "graphics/shadows.h"
#include "lab/renderer/lab_cameras.h"
#include "lighting/lighting_profiles.h"
#include "mod_table/mod_table.h"

#define LAB_MISSION_NONE_STRING "None"
#define LAB_TEAM_COLOR_NONE "<none>"

// The enumerators count up from 0, so NUM_VALUES equals the number of flags, here 25, only as long
// as it stays last. New flags go in front of it.
enum class LabRenderFlag {
	ModelRotationEnabled,
	ShowInsignia,
	ShowDamageLightning,
	MoveSubsystems,
	HidePostProcessing,
	NoDiffuseMap,
	NoGlowMap,
	NoSpecularMap,
	NoReflectMap,
	NoEnvMap,
	NoNormalMap,
	NoHeightMap,
	NoAOMap,
	NoMiscMap,
	NoGlowpoints,
	NoLighting,
	ShowWireframe,
	ShowFullDetail,
	ShowThrusters,
	ShowWeapons,
	ShowEmissiveLighting,
	ShowAfterburners,
	TimeStopped,
	NoParticles,
	UseOrthographicProjection,
	NUM_VALUES,
};

// The values rise with quality, from 0 to 4, so the order of the enumerators carries meaning.
enum class TextureQuality { Minimum = 0, Low, Medium, High, Maximum };

// Shadow method, ray-traced shadow and ambient-occlusion sample settings are not part of this
// bundle; they are changed only through their own setters in LabRenderer.
struct gfx_options {
	int bloom_level;
	float ambient_factor;
	float light_factor;
	float emissive_factor;
	float exposure_level;
	piecewise_power_curve_values ppcv;
	AntiAliasMode aa_mode;
	TonemapperAlgorithm tonemapper;
};

// "Rotation speed" and "rotation axis" texts of the HUD.
const char* lab_rot_mode_string(int mode);
const char* lab_rot_speed_string(float divisor);
// The base name an environment map of a background is written under; empty when the name has
// nothing usable left.
std::string lab_envmap_file_name(const std::string& mission_name);

struct LabHudLine {
	int x, y;
	std::string text;
};

class LabRenderer {
  public:
	LabRenderer();
	~LabRenderer();

	void onFrame(float frametime);
	void renderModel(float frametime);
	void renderHud(float frametime);
	// The corner texts of this frame, bottom line first, and the displayed model's line (empty
	// without one).
	std::vector<LabHudLine> hudLines();
	std::string modelLine() const;
	static void close();

	void useBackground(const std::string& mission_name);

	void setRenderFlag(LabRenderFlag flag, bool value) { renderFlags.set(flag, value); }
	bool getRenderFlag(LabRenderFlag flag) const { return renderFlags[flag]; }
	void setShowOrientationWidget(bool show) { showOrientationWidget = show; }
	bool getShowOrientationWidget() const { return showOrientationWidget; }
	// The name is stored as given, without checking that such a color exists. LAB_TEAM_COLOR_NONE
	// is the starting value and stands for no team color.
	void setTeamColor(const std::string& name) { currentTeamColor = name; }
	std::string getCurrentTeamColor() const { return currentTeamColor; }
	void useNextTeamColorPreset();
	void usePreviousTeamColorPreset();
	void setTextureQuality(TextureQuality quality) { textureQuality = quality; }
	TextureQuality getTextureQuality() const { return textureQuality; }
	void resetView();
	// Hands out the owning pointer itself, not a copy: a caller can replace or empty it, and a
	// reference to the old camera object dangles after that.
	std::unique_ptr<LabCamera>& getCurrentCamera() { return labCamera; }
	// The non-const reference means that the argument has to be a named unique_ptr; a temporary
	// does not bind to it.
	void setCurrentCamera(std::unique_ptr<LabCamera>& camera);
	void resetGraphicsSettings(const gfx_options& settings);

	static void setAAMode(AntiAliasMode mode);
	// This setter and the inline ones after it assign globals without any range check, and the
	// values outlive the LabRenderer.
	static void setShadowRenderMethod(ShadowRenderMethod method) { Shadow_render_method = method; }
	static void setRtShadowQuality(RTShadowQuality quality) { Rt_shadow_quality = quality; }
	static void setMaxRtShadowLights(int count) { Max_rt_shadow_lights = count; }
	static void setMaxRtShadowLocalLights(int count) { Max_rt_shadow_local_lights = count; }
	static void setRtShadowBiasMin(float bias) { Rt_shadow_bias_min = bias; }
	static void setRtShadowBiasMax(float bias) { Rt_shadow_bias_max = bias; }
	static void setRtShadowSamples(int samples) { Rt_shadow_samples_override = samples; }
	static void setShadowContactHardening(bool on) { Shadow_contact_hardening_enabled = on; }
	static void setSunAngularSizeOverride(float degrees);
	static void setRtaoSamples(int samples) { Rtao_samples = samples; }
	static float setAmbientFactor(float factor);
	static float setLightFactor(float factor);
	static float setEmissiveFactor(float factor);
	int setBloomLevel(int level);
	float setExposureLevel(float level);
	static void setPPCValues(piecewise_power_curve_values values);

	std::string currentMissionBackground;

  private:
	flagset<LabRenderFlag> renderFlags;
	int bloomLevel;
	float exposureLevel = 0.0f;
	TextureQuality textureQuality = TextureQuality::Maximum;
	std::string currentTeamColor = LAB_TEAM_COLOR_NONE;
	std::unique_ptr<LabCamera> labCamera;
	bool showOrientationWidget = true;
};
