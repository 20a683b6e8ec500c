#include "scripting/global_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<OverridableHook<KeyPressConditions>> OnKeyPressed =
	OverridableHook<KeyPressConditions>::Factory("On Key Pressed", "Called when a key is pressed.",
	                                             {{"Key", "string", "The key that was pressed, with modifiers."},
	                                              {"RawKey", "string", "The key that was pressed, without modifiers."}});

const std::shared_ptr<Hook<KeyPressConditions>> OnKeyReleased = Hook<KeyPressConditions>::Factory(
	"On Key Released", "Called when a key is released.",
	{{"Key", "string", "The key that was released, with modifiers."},
	 {"RawKey", "string", "The key that was released, without modifiers."},
	 {"TimeHeld", "number", "How long the key was held, in milliseconds."},
	 {"WasOverridden", "boolean", "Whether the press of the key was overridden by a script."}});

const std::shared_ptr<Hook<>> OnMouseMoved = Hook<>::Factory("On Mouse Moved", "Called when the mouse moves.");
const std::shared_ptr<Hook<>> OnMousePressed =
	Hook<>::Factory("On Mouse Pressed", "Called when a mouse button is pressed.");
const std::shared_ptr<Hook<>> OnMouseReleased =
	Hook<>::Factory("On Mouse Released", "Called when a mouse button is released.");

const std::shared_ptr<OverridableHook<>> OnFrame =
	OverridableHook<>::Factory("On Frame", "Called every frame; an override replaces the state's own frame.", {},
	                           std::nullopt, HOOK_ID_ON_FRAME);
const std::shared_ptr<Hook<>> OnSimulation =
	Hook<>::Factory("On Simulation", "Called once per simulation frame, after all objects moved.", {}, std::nullopt,
	                HOOK_ID_SIMULATION);
const std::shared_ptr<OverridableHook<>> OnStateStart = OverridableHook<>::Factory(
	"On State Start", "Called when a game state begins; an override skips the state's own start.",
	{{"OldState", "gamestate", "The state being left."}, {"NewState", "gamestate", "The state being entered."}});
const std::shared_ptr<Hook<>> OnStateAboutToEnd = Hook<>::Factory(
	"On State About To End", "Called before a game state ends.",
	{{"OldState", "gamestate", "The state being left."}, {"NewState", "gamestate", "The state being entered."}});
const std::shared_ptr<OverridableHook<>> OnStateEnd = OverridableHook<>::Factory(
	"On State End", "Called when a game state ends; an override keeps the state open.",
	{{"OldState", "gamestate", "The state being left."}, {"NewState", "gamestate", "The state being entered."}});
const std::shared_ptr<Hook<>> OnMissionStart = Hook<>::Factory(
	"On Mission Start", "Called when a mission has been loaded.", {{"Player", "object", "The player object."}});
const std::shared_ptr<Hook<>> OnGameplayStart = Hook<>::Factory(
	"On Gameplay Start", "Called when play begins, after the mission start.", {{"Player", "object", "The player object."}});
const std::shared_ptr<Hook<>> OnMissionAboutToEnd =
	Hook<>::Factory("On Mission About To End", "Called before a mission is closed.");
const std::shared_ptr<OverridableHook<>> OnMissionEnd =
	OverridableHook<>::Factory("On Mission End", "Called when a mission has been closed.");
const std::shared_ptr<Hook<>> OnLoadScreen = Hook<>::Factory(
	"On Load Screen", "Called while the loading screen is drawn.", {{"Progress", "number", "Load progress, 0 to 1."}});
const std::shared_ptr<Hook<>> OnLoadComplete =
	Hook<>::Factory("On Load Complete", "Called when the loading screen closes.");
const std::shared_ptr<Hook<>> OnLoadoutAboutToParse = Hook<>::Factory(
	"On Loadout About To Parse", "Called during mission load just before parsing the team loadout.");

const std::shared_ptr<Hook<WeaponEquippedConditions>> OnWeaponEquipped = Hook<WeaponEquippedConditions>::Factory(
	"On Weapon Equipped",
	"Invoked for each ship for each frame, allowing to be filtered for whether a weapon is equipped by the ship "
	"using conditions.",
	{{"User", "ship", "The ship that has a weapon equipped."},
	 {"Target", "object", "The current AI target of this ship."}});

const std::shared_ptr<Hook<>> OnGameInit =
	Hook<>::Factory("On Game Init", "Executed at the start of the engine after all game data has been loaded.",
	                {}, std::nullopt, HOOK_ID_GAME_INIT);
const std::shared_ptr<OverridableHook<>> OnSplashScreen =
	OverridableHook<>::Factory("On Splash Screen", "Will be called once when the splash screen shows for the first time.",
	                           {}, std::nullopt, HOOK_ID_SPLASH_SCREEN);
const std::shared_ptr<Hook<>> OnSplashEnd =
	Hook<>::Factory("On Splash End", "Called once when the splash screen closes.");
const std::shared_ptr<OverridableHook<>> OnIntroAboutToPlay = OverridableHook<>::Factory(
	"On Intro About To Play", "Executed just before the intro movie is played; an override skips the movie.");
const std::shared_ptr<OverridableHook<>> OnMovieAboutToPlay = OverridableHook<>::Factory(
	"On Movie About To Play", "Executed just before any cutscene movie is played.",
	{{"Filename", "string", "The name of the movie file."},
	 {"ViaTechRoom", "boolean", "Whether the movie was started from the tech room."}});

} // namespace hooks
} // namespace scripting
