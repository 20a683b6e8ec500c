#pragma once

// The hooks the engine fires from its own code.

#include "scripting/hook_api.h"

struct ship;
struct object_ship_wing_point_team;

namespace scripting {
namespace hooks {

struct KeyPressConditions {
	int keycode; // the raw key, low byte only

	static const ConditionMap conditions;
};

// A control action fired or stopped; the index is the action's place in Control_config.
struct ControlActionConditions {
	int action_index;

	static const ConditionMap conditions;
};

extern const std::shared_ptr<OverridableHook<KeyPressConditions>> OnKeyPressed;
extern const std::shared_ptr<Hook<KeyPressConditions>> OnKeyReleased;
extern const std::shared_ptr<Hook<>> OnMouseMoved;
extern const std::shared_ptr<Hook<>> OnMousePressed;
extern const std::shared_ptr<Hook<>> OnMouseReleased;

extern const std::shared_ptr<OverridableHook<>> OnFrame;
extern const std::shared_ptr<Hook<>> OnSimulation;
extern const std::shared_ptr<OverridableHook<>> OnStateStart;
extern const std::shared_ptr<Hook<>> OnStateAboutToEnd;
extern const std::shared_ptr<OverridableHook<>> OnStateEnd;
extern const std::shared_ptr<Hook<>> OnMissionStart;
extern const std::shared_ptr<Hook<>> OnGameplayStart;
extern const std::shared_ptr<Hook<>> OnMissionAboutToEnd;
extern const std::shared_ptr<OverridableHook<>> OnMissionEnd;
extern const std::shared_ptr<Hook<>> OnLoadScreen;
extern const std::shared_ptr<Hook<>> OnLoadComplete;
extern const std::shared_ptr<Hook<>> OnLoadoutAboutToParse;
extern const std::shared_ptr<OverridableHook<>> OnMovieAboutToPlay;
// An order given through the squad message menu.
struct CommOrderConditions {
	const ship* source;
	const object* target; // null without a target
	const object_ship_wing_point_team* reciever;

	static const ConditionMap conditions;
};

extern const std::shared_ptr<OverridableHook<CommOrderConditions>> OnHudCommOrderIssued;
extern const std::shared_ptr<Hook<>> OnBriefStage;
extern const std::shared_ptr<Hook<>> OnCampaignMissionAccept;
extern const std::shared_ptr<Hook<>> OnOptionsTabChanged;
extern const std::shared_ptr<Hook<>> OnOptionsMenuClosed;
extern const std::shared_ptr<Hook<>> QuimOnMissionLoad;
extern const std::shared_ptr<Hook<>> QuimOnMissionSpecsSave;

struct WeaponEquippedConditions {
	const ship* user_shipp;
	const object* target_objp; // the ship's current target, or null

	static const ConditionMap conditions;
};

extern const std::shared_ptr<Hook<WeaponEquippedConditions>> OnWeaponEquipped;

extern const std::shared_ptr<Hook<>> OnGameInit;
extern const std::shared_ptr<OverridableHook<>> OnSplashScreen;
extern const std::shared_ptr<Hook<>> OnSplashEnd;
extern const std::shared_ptr<OverridableHook<>> OnIntroAboutToPlay;

} // namespace hooks
} // namespace scripting
