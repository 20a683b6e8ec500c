/*
 * Creates the engine's global hook objects, each a shared pointer built by a Factory call while
 * static objects are initialised. A call gives the name, the description and, where needed, the
 * script variables, deprecation options and a fixed id. Hook or OverridableHook settles whether a
 * script may override the engine's action, and the template argument names the struct that carries
 * data for conditions. The header's extern declarations give these const objects external linkage,
 * so a new hook needs an entry in both places. Initialisation order between translation units is
 * not fixed, so other static initialisers should not use them.
 */
#include "scripting/global_hooks.h"

namespace scripting {
namespace hooks {

// Shares KeyPressConditions with OnKeyReleased, so both can be filtered on the same key data. A
// script that overrides presses should expect the matching release and read WasOverridden there.
const std::shared_ptr<OverridableHook<KeyPressConditions>> OnKeyPressed = OverridableHook<KeyPressConditions>::Factory(
	"On Key Pressed",
	"Invoked whenever a key is pressed. If overridden, VNO behaves as if this key has simply not been pressed. The only thing that VNO will do with this key if overridden is fire the corresponding OnKeyReleased hook once the key is released. Be especially careful if overriding modifier keys (such as Alt and Shift) with this.",
	{{"Key", "string", "The scancode of the key that has been pressed."},
	 {"RawKey", "string", "The scancode of the key that has been pressed, without modifiers applied."}});

// A plain Hook: a release can be observed but not overridden. TimeHeld can be 0, so a handler must
// not divide by it unchecked.
const std::shared_ptr<Hook<KeyPressConditions>> OnKeyReleased = Hook<KeyPressConditions>::Factory(
	"On Key Released",
	"Invoked whenever a key is released.",
	{{"Key", "string", "The scancode of the key that has been pressed."},
	 {"RawKey", "string", "The scancode of the key that has been pressed, without modifiers applied."},
	 {"TimeHeld", "number", "The time that this key has been held down in milliseconds. Can be 0 if input latency fluctuates."},
	 {"WasOverridden", "boolean", "Whether or not the key press corresponding to this release was overridden."}});

// The three mouse hooks declare no variables and no condition struct, so a handler learns that
// something happened but not where or with which button.
const std::shared_ptr<Hook<>> OnMouseMoved = Hook<>::Factory(
	"On Mouse Moved",
	"Invoked whenever the mouse is moved.");
const std::shared_ptr<Hook<>> OnMousePressed = Hook<>::Factory(
	"On Mouse Pressed",
	"Invoked whenever a mouse button is pressed.");
const std::shared_ptr<Hook<>> OnMouseReleased = Hook<>::Factory(
	"On Mouse Released",
	"Invoked whenever a mouse button is released.");

// The empty list and std::nullopt are there only to reach the last parameter, the hook id. Hooks
// without an id can stop after the description or the variables.
const std::shared_ptr<OverridableHook<>> OnFrame = OverridableHook<>::Factory(
	"On Frame",
	"Called every frame as the last action before showing the frame result to the user.",
	{}, std::nullopt, HOOK_ID_ON_FRAME);
const std::shared_ptr<Hook<>> OnSimulation = Hook<>::Factory(
	"On Simulation",
	"Invoked every time that VNO processes physics and AI.",
	{}, std::nullopt, HOOK_ID_SIMULATION);
// The three state hooks use the same variable names. Going from state A to state B, each reports
// OldState A and NewState B; by their descriptions the order is OnStateAboutToEnd, OnStateEnd,
// OnStateStart.
const std::shared_ptr<OverridableHook<>> OnStateStart = OverridableHook<>::Factory(
	"On State Start",
	"Executed whenever a new state is entered.",
	{{"OldState", "gamestate", "The gamestate that was executing."},
	 {"NewState", "gamestate", "The gamestate that will be executing."}});
// The plain Hook of the three: handlers see the state before its ending logic has run, but cannot
// override anything.
const std::shared_ptr<Hook<>> OnStateAboutToEnd = Hook<>::Factory(
	"On State About To End",
	"Called when a game state is about to end but has not run any state-ending logic",
	{{"OldState", "gamestate", "The game state that has ended."},
	 {"NewState", "gamestate", "The game state that will begin next."}});
const std::shared_ptr<OverridableHook<>> OnStateEnd = OverridableHook<>::Factory(
	"On State End",
	"Called when a game state has ended",
	{{"OldState", "gamestate", "The game state that has ended."},
	 {"NewState", "gamestate", "The game state that will begin next."}});
const std::shared_ptr<Hook<>> OnMissionStart = Hook<>::Factory(
	"On Mission Start",
	"Invoked when a mission starts.",
	{{"Player", "object", "The player object."}});
const std::shared_ptr<Hook<>> OnGameplayStart = Hook<>::Factory(
	"On Gameplay Start",
	"Invoked when the gameplay portion of a mission starts.",
	{{"Player", "object", "The player object."}});
// Comes before the mission-ending logic and cannot be overridden, whereas OnMissionEnd comes after
// the end and can.
const std::shared_ptr<Hook<>> OnMissionAboutToEnd = Hook<>::Factory(
	"On Mission About To End",
	"Called when a mission is about to end but has not run any mission-ending logic");
const std::shared_ptr<OverridableHook<>> OnMissionEnd = OverridableHook<>::Factory(
	"On Mission End",
	"Called when a mission has ended");
// Fires many times in one load, so handlers should be cheap and must not take a call as the start
// of a load. Progress is a fraction: 0.25 means a quarter of the way.
const std::shared_ptr<Hook<>> OnLoadScreen = Hook<>::Factory(
	"On Load Screen",
	"Executed regularly during loading of a mission.",
	{{"Progress", "number", "A number from 0 to 1 indicating how far along the loading process the game is."}});
const std::shared_ptr<Hook<>> OnLoadComplete = Hook<>::Factory(
	"On Load Complete",
	"Executed once a mission load has completed.");
// Fires before the loadout is parsed, so a handler cannot rely on the new mission's loadout data
// yet.
const std::shared_ptr<Hook<>> OnLoadoutAboutToParse = Hook<>::Factory(
	"On Loadout About To Parse",
	"Called during mission load just before parsing the team loadout.");

// The condition struct carries source, target and reciever but not the order itself, so a script
// has to tell orders apart through Order or Name. Target and Subsystem may be missing and need a
// test before use.
const std::shared_ptr<OverridableHook<CommOrderConditions>> OnHudCommOrderIssued =
	OverridableHook<CommOrderConditions>::Factory(
	"On HUD Comm Order Issued",
	"Invoked when the player issues an order through the squad message menu.",
	{{"Sender", "ship", "The ship that sent the order. Usually the player."},
	 {"Recipient", "oswpt", "The recipient of the order."},
	 {"Target", "ship", "The target if the order, if any. Usually the Player's current target."},
	 {"Subsystem", "subsystem", "The target subsystem, if any. Usually the Player's current target."},
	 {"Order", "enumeration", "The order issued. Will be one of the SQUAD_MESSAGE_* enumerations."},
	 {"Name", "string", "The name of the order as it appears in the squad message menu. Useful for LuaAI orders."}});

// Passing both indices lets a handler tell the direction: OldStage 2 with NewStage 1 is a step
// back.
const std::shared_ptr<Hook<>> OnBriefStage = Hook<>::Factory(
	"On Briefing Stage",
	"Invoked for each briefing stage what it is shown.",
	{{"OldStage", "number", "The index of the previous briefing stage."},
	 {"NewStage", "number", "The index of the new briefing stage."}});
// Replaying the mission does not fire this, and Mission names the one just finished, not the next.
const std::shared_ptr<Hook<>> OnCampaignMissionAccept = Hook<>::Factory(
	"On Campaign Mission Accept",
	"Invoked after a campaign mission once the player accepts the result and moves on to the next mission instead of replaying it.",
	{{"Mission", "string", "The filename of the mission that was just accepted."}});

const std::shared_ptr<Hook<>> OnOptionsTabChanged = Hook<>::Factory(
	"On Options Menu Tab Changed",
	"Executed whenever a tab is changed within the Options Menu.",
	{{"TabNumber", "number", "The number of the tab that has been changed to, with 0 = Options Tab, 1 = Multi Tab, and 2 = Details Tab. "}});
// Fires for both ways out of the menu, so a handler that acts on saved settings must test
// OptionsAccepted first.
const std::shared_ptr<Hook<>> OnOptionsMenuClosed = Hook<>::Factory(
	"On Options Menu Closed",
	"Executed whenever the Options Menu is closed.",
	{{"OptionsAccepted", "boolean", "Whether or not the options are being accepted and saved. Value is true if the options are accepted/saved, false if the options are discarded and not accepted/saved. "}});

// Registered so that a table may bind them; only the mission editor fires them.
const std::shared_ptr<Hook<>> QuimOnMissionLoad = Hook<>::Factory(
	"Quim On Mission Load",
	"Invoked when a new mission is loaded.");
const std::shared_ptr<Hook<>> QuimOnMissionSpecsSave = Hook<>::Factory(
	"Quim On Mission Specs Save",
	"Invoked when the Mission Specs dialog OK Button has been hit and all data is sucessfully saved.");

// Runs for each ship in each frame, so the cost grows with the number of ships; narrow it with
// conditions before doing real work in a handler. WeaponEquippedConditions feeds the filtering,
// while User and Target are what the script sees. The ship may have no target.
const std::shared_ptr<Hook<WeaponEquippedConditions>> OnWeaponEquipped = Hook<WeaponEquippedConditions>::Factory(
	"On Weapon Equipped",
	"Invoked for each ship for each frame, allowing to be filtered for whether a weapon is equipped by the ship "
	"using conditions.",
	{{"User", "ship", "The ship that has a weapon equipped."},
	 {"Target", "object", "The current AI target of this ship."}});

const std::shared_ptr<Hook<>> OnGameInit = Hook<>::Factory(
	"On Game Init",
	"Executed at the start of the engine after all game data has been loaded.",
	{}, std::nullopt, HOOK_ID_GAME_INIT);
const std::shared_ptr<OverridableHook<>> OnSplashScreen = OverridableHook<>::Factory(
	"On Splash Screen",
	"Will be called once when the splash screen shows for the first time.",
	{},
	HookDeprecationOptions(gameversion::version(23, 0, 0, 0), DeprecationLevel::LEVEL_WARN,
	                       DeprecationLevel::LEVEL_ERROR),
	HOOK_ID_SPLASH_SCREEN);
const std::shared_ptr<Hook<>> OnSplashEnd = Hook<>::Factory(
	"On Splash End",
	"Executed just after the splash screen fades out.");
// Concerns the intro alone and so declares no variables; OnMovieAboutToPlay covers cutscenes in
// general and passes Filename and ViaTechRoom to tell them apart.
const std::shared_ptr<OverridableHook<>> OnIntroAboutToPlay = OverridableHook<>::Factory(
	"On Intro About To Play",
	"Executed just before the intro movie is played.");
const std::shared_ptr<OverridableHook<>> OnMovieAboutToPlay = OverridableHook<>::Factory(
	"On Movie About To Play",
	"Executed just before any cutscene movie is played.",
	{{"Filename", "string", "The filename of the movie that is about to play."},
	 {"ViaTechRoom", "boolean", "Whether the movie player was invoked through the tech room."}});

} // namespace hooks
} // namespace scripting
