/*
 * Declares the handle types through which C++ code and Lua scripts exchange engine objects, all
 * driven by one macro table. Each row ties an identifier to a script name, the native C++ type
 * that a handle carries, and a base type or None. The table is expanded once at the end into an
 * accessor function and a reference per row, which the files that implement script types use to
 * read arguments, push results and attach members. The includes come first because the native
 * types must be known where the table is expanded.
 */
#pragma once

// The 144 script object types: their accessors get_l_<Name> and references l_<Name>.

#include "camera/camera.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "model/animation/modelanimation.h"
#include "object/object.h"
#include "options/Option.h"
#include "parse/sexp.h"
#include "particle/particle.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/animation.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/briefing.h"
#include "scripting/api/objs/channel.h"
#include "scripting/api/objs/cmd_brief.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/debriefing.h"
#include "scripting/api/objs/fictionviewer.h"
#include "scripting/api/objs/font.h"
#include "scripting/api/objs/gamehelp.h"
#include "scripting/api/objs/hudconfig.h"
#include "scripting/api/objs/keybinding.h"
#include "scripting/api/objs/least_handles.h"
#include "scripting/api/objs/loop_brief.h"
#include "scripting/api/objs/luasexp_handles.h"
#include "scripting/api/objs/medals.h"
#include "scripting/api/objs/missionhotkey.h"
#include "scripting/api/objs/missionlog.h"
#include "scripting/api/objs/modelinstance.h"
#include "scripting/api/objs/modelparts.h"
#include "scripting/api/objs/modelpath.h"
#include "scripting/api/objs/movie_player.h"
#include "scripting/api/objs/net_handles.h"
#include "scripting/api/objs/option.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/parse_object.h"
#include "scripting/api/objs/particle.h"
#include "scripting/api/objs/particle_source.h"
#include "scripting/api/objs/player.h"
#include "scripting/api/objs/rank.h"
#include "scripting/api/objs/redalert.h"
#include "scripting/api/objs/sexpvariable.h"
#include "scripting/api/objs/shipbank.h"
#include "scripting/api/objs/shipwepselect.h"
#include "scripting/api/objs/sound.h"
#include "scripting/api/objs/streaminganim.h"
#include "scripting/api/objs/submodel.h"
#include "scripting/api/objs/techroom.h"
#include "scripting/api/objs/volumetric.h"
#include "scripting/api/objs/waypoint.h"
#include "tracing/categories.h"

#include <cstdint>
#include <memory>

// X(identifier part, script name, native type, base identifier part or None)
#define VT2_SCRIPT_OBJECT_TYPES(X)                                                                                      \
	X(Bytearray, "bytearray", bytearray_h, None)                                                                       \
	X(Color, "color", ::color, None)                                                                                   \
	X(Enum, "enumeration", enum_h, None)                                                                               \
	X(ExecutionContext, "execution_context", execution_context_h, None)                                                \
	X(Executor, "executor", executor_h, None)                                                                          \
	X(File, "file", cfile_h, None)                                                                                     \
	X(GameEvent, "gameevent", gameevent_h, None)                                                                       \
	X(GameState, "gamestate", gamestate_h, None)                                                                       \
	X(Matrix, "orientation", matrix_h, None)                                                                           \
	X(Promise, "promise", LuaPromise, None)                                                                            \
	X(Texture, "texture", texture_h, None)                                                                             \
	X(TimeSpan, "timespan", long, None)                                                                                \
	X(Timestamp, "timestamp", unsigned long, None)                                                                     \
	X(TracingCategory, "tracing_category", tracing::Category, None)                                                    \
	X(Vector, "vector", vec3d, None)                                                                                   \
	X(ColInfo, "collision_info", mc_info_h, None)                                                                      \
	X(DecalDefinitionclass, "decaldefinition", int, None)                                                              \
	X(Default_Primary, "default_primary", int, None)                                                                   \
	X(Default_Secondary, "default_secondary", int, None)                                                               \
	X(Dockingbay, "dockingbay", dockingbay_h, None)                                                                    \
	X(ModelDockingbays, "dockingbays", model_h, None)                                                                  \
	X(Eyepoint, "eyepoint", eye_h, None)                                                                               \
	X(ModelEyepoints, "eyepoints", model_h, None)                                                                      \
	X(Fireballclass, "fireballclass", int, None)                                                                       \
	X(Glowpoint, "glowpoint", glowpoint_h, None)                                                                       \
	X(Glowpointbank, "glowpointbank", glowpointbank_h, None)                                                           \
	X(ModelGlowpointbanks, "glowpointbanks", model_h, None)                                                            \
	X(Intelentry, "intel_entry", int, None)                                                                            \
	X(Model, "model", model_h, None)                                                                                   \
	X(ModelInstance, "model_instance", modelinstance_h, None)                                                          \
	X(ModelInstanceTextures, "modelinstancetextures", modelinstance_h, None)                                           \
	X(ModelPath, "modelpath", model_path_h, None)                                                                      \
	X(ModelPathPoint, "modelpathpoint", model_path_point_h, None)                                                      \
	X(Propclass, "propclass", int, None)                                                                               \
	X(Shipclass, "shipclass", int, None)                                                                               \
	X(Shiptype, "shiptype", int, None)                                                                                 \
	X(Species, "species", int, None)                                                                                   \
	X(Submodel, "submodel", submodel_h, None)                                                                          \
	X(SubmodelInstance, "submodel_instance", submodelinstance_h, None)                                                 \
	X(ModelSubmodelInstances, "submodel_instances", modelsubmodelinstances_h, None)                                    \
	X(ModelSubmodels, "submodels", model_h, None)                                                                      \
	X(Team, "team", int, None)                                                                                         \
	X(TeamColor, "teamcolor", int, None)                                                                               \
	X(ModelTextures, "textures", model_h, None)                                                                        \
	X(Thrusterbank, "thrusterbank", thrusterbank_h, None)                                                              \
	X(ModelThrusters, "thrusters", model_h, None)                                                                      \
	X(Weaponclass, "weaponclass", int, None)                                                                           \
	X(WingFormation, "wingformation", int, None)                                                                       \
	X(Object, "object", object_h, None)                                                                                \
	X(AI_Helper, "ai_helper", object_h, None)                                                                          \
	X(Asteroid, "asteroid", object_h, Object)                                                                          \
	X(Beam, "beam", object_h, Object)                                                                                  \
	X(Debris, "debris", object_h, Object)                                                                              \
	X(Fireball, "fireball", object_h, Object)                                                                          \
	X(Order, "order", order_h, None)                                                                                   \
	X(Physics, "physics", physics_info_h, None)                                                                        \
	X(Prop, "prop", object_h, Object)                                                                                  \
	X(Shields, "shields", object_h, None)                                                                              \
	X(Ship, "ship", object_h, Object)                                                                                  \
	X(ShipOrders, "shiporders", object_h, None)                                                                        \
	X(Subsystem, "subsystem", ship_subsys_h, None)                                                                     \
	X(Weapon, "weapon", object_h, Object)                                                                              \
	X(WeaponBank, "weaponbank", ship_bank_h, None)                                                                     \
	X(WeaponBankType, "weaponbanktype", ship_banktype_h, None)                                                         \
	X(AnimationHandle, "animation_handle", animation_h, None)                                                          \
	X(BackgroundElement, "background_element", background_el_h, None)                                                  \
	X(Camera, "camera", camid, None)                                                                                   \
	X(CockpitDisplayInfos, "cockpitdisplays", cockpit_displays_info_h, None)                                           \
	X(CockpitDisplay, "display", cockpit_display_h, None)                                                              \
	X(DisplayInfo, "display_info", cockpit_disp_info_h, None)                                                          \
	X(CockpitDisplays, "displays", cockpit_displays_h, None)                                                           \
	X(Font, "font", font_h, None)                                                                                      \
	X(MoviePlayer, "movie_player", movie_player_h, None)                                                               \
	X(Particle, "particle", particle_h, None)                                                                          \
	X(ParticleEffect, "particle_effect", ::ParticleEffectHandle, None)                                         \
	X(ParticleSource, "particle_source", particle_source_h, None)                                                      \
	X(streaminganim, "streaminganim", streaminganim_h, None)                                                           \
	X(Volumetric, "volumetric_nebula", volumetric_h, None)                                                             \
	X(Active_Game, "active_game", active_game_h, None)                                                                 \
	X(AudioStream, "audio_stream", int, None)                                                                          \
	X(Control, "control", control_h, None)                                                                             \
	X(Control_Info, "control_info", int, None)                                                                         \
	X(Dogfight_Scores, "dogfight_scores", dogfight_scores_h, None)                                                     \
	X(Gauge_Config, "gauge_config", gauge_config_h, None)                                                              \
	X(HUD_Color_Preset, "hud_color_preset", hud_color_preset_h, None)                                                  \
	X(HUD_Preset, "hud_preset", hud_preset_h, None)                                                                    \
	X(HudGauge, "HudGauge", ::HudGauge*, None)                                                                         \
	X(HudGaugeDrawFuncs, "HudGaugeDrawFunctions", ::HudGauge*, None)                                                   \
	X(ControlBinding, "keybinding", cci_h, None)                                                                       \
	X(Channel, "kvn_channel", channel_h, None)                                                                         \
	X(NetCampaign, "net_campaign", net_campaign_h, None)                                                               \
	X(Join_Ship_Choice, "net_join_choice", join_ship_choices_h, None)                                                  \
	X(NetMission, "net_mission", net_mission_h, None)                                                                  \
	X(NetPlayer, "net_player", net_player_h, None)                                                                     \
	X(NetGame, "netgame", net_game_h, None)                                                                            \
	X(Preset, "preset", preset_h, None)                                                                                \
	X(RPC, "rpc", std::shared_ptr<rpc_h_impl>, None)                                                                   \
	X(Sound, "sound", sound_h, None)                                                                                   \
	X(Sound3D, "sound3D", sound_h, Sound)                                                                              \
	X(SoundEntry, "soundentry", sound_entry_h, None)                                                                   \
	X(Soundfile, "soundfile", soundfile_h, None)                                                                       \
	X(Comm_Item, "comm_item", int, None)                                                                               \
	X(LuaAISEXP, "LuaAISEXP", lua_ai_sexp_h, None)                                                                     \
	X(LuaEnum, "LuaEnum", lua_enum_h, None)                                                                            \
	X(LuaSEXP, "LuaSEXP", lua_sexp_h, None)                                                                            \
	X(Message, "message", int, None)                                                                                   \
	X(Event, "mission_event", int, None)                                                                               \
	X(Goal, "mission_goal", int, None)                                                                                 \
	X(OSWPT, "oswpt", object_ship_wing_point_team, None)                                                               \
	X(ParseObject, "parse_object", parse_object_h, None)                                                               \
	X(ParseSubsystem, "parse_subsystem", parse_subsys_h, None)                                                         \
	X(Persona, "persona", int, None)                                                                                   \
	X(SEXPVariable, "sexpvariable", sexpvar_h, None)                                                                   \
	X(ShipRegistryEntry, "ship_registry_entry", int, None)                                                             \
	X(SupportRearmPoolTeam, "support_rearm_pool_team", int, None)                                                      \
	X(Waypoint, "waypoint", object_h, Object)                                                                          \
	X(WaypointList, "waypointlist", waypointlist_h, None)                                                              \
	X(Wing, "wing", int, None)                                                                                         \
	X(Brief, "briefing", int, None)                                                                                    \
	X(BriefStage, "briefing_stage", brief_stage_h, None)                                                               \
	X(CmdBrief, "cmd_briefing", int, None)                                                                             \
	X(CmdBriefStage, "cmd_briefing_stage", cmd_brief_stage_h, None)                                                    \
	X(TechRoomCutscene, "cutscene_info", cutscene_info_h, None)                                                        \
	X(Debrief, "debriefing", int, None)                                                                                \
	X(DebriefStage, "debriefing_stage", debrief_stage_h, None)                                                         \
	X(FictionViewerStage, "fiction_viewer_stage", fiction_viewer_stage_h, None)                                        \
	X(Help_Section, "help_section", help_section_h, None)                                                              \
	X(Hotkey, "hotkey_ship", hotkey_h, None)                                                                           \
	X(Loadout_Amount, "loadout_amount", wss_unit_count_h, None)                                                        \
	X(Loadout_Ship, "loadout_ship", int, None)                                                                         \
	X(Loadout_Weapon, "loadout_weapon", wss_unit_wep_h, None)                                                          \
	X(Loadout_Wing, "loadout_wing", ss_wing_info_h, None)                                                              \
	X(Loadout_Wing_Slot, "loadout_wing_slot", ss_slot_info_h, None)                                                    \
	X(Log_Entry, "log_entry", log_entry_h, None)                                                                       \
	X(LoopBriefStage, "loop_brief_stage", cmission_h, None)                                                            \
	X(Medal, "medal", medal_h, None)                                                                                   \
	X(Message_Entry, "message_entry", message_entry_h, None)                                                           \
	X(Option, "option", option_h, None)                                                                                \
	X(Player, "player", player_h, None)                                                                                \
	X(Rank, "rank", rank_h, None)                                                                                      \
	X(RedAlertStage, "red_alert_stage", redalert_stage_h, None)                                                        \
	X(ScoringStats, "scoring_stats", scoring_stats_h, None)                                                            \
	X(TechRoomMission, "sim_mission", sim_mission_h, None)                                                             \
	X(ValueDescription, "ValueDescription", options::ValueDescription, None)

namespace scripting {
namespace api {

// Turns one table row into two declarations and defines nothing, so every name it produces needs
// exactly one definition in some source file. The row for Debris becomes "const ade_obj<object_h>*
// get_l_Debris();" and "extern const ade_obj<object_h>& l_Debris;". The accessor returns a
// pointer, hence the *get_l_Debris() in the members of that type, while the reference is used as
// it is, as in l_Shipclass.Get(&cls). The script name and base are accepted but not used here; the
// parameter list must still have four entries to fit the table.
#define VT2_DECLARE_SCRIPT_TYPE(ident, name, type, base)                                                               \
	const ade_obj<type>* get_l_##ident();                                                                             \
	extern const ade_obj<type>& l_##ident;
// The native types are looked up inside scripting::api, so a row that means a global name which
// could be hidden there spells it with a leading "::", as ::color does. A type with a comma
// outside parentheses would split into extra macro arguments and needs an alias first. Many rows
// share a native type: Shipclass and DecalDefinitionclass are both ade_obj<int>, and Ship and
// Debris both ade_obj<object_h>, so the compiler does not notice when one is used for the other.
// The helper macro is dropped afterwards, but the table stays defined and can be expanded again
// with another four-parameter macro.
VT2_SCRIPT_OBJECT_TYPES(VT2_DECLARE_SCRIPT_TYPE)
#undef VT2_DECLARE_SCRIPT_TYPE

} // namespace api
} // namespace scripting
