// The shell's in-game options and profiling counters, registered by static initialisers so they
// exist before the start function runs. Registration order is the order below.

#include <algorithm>

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "localization/localize.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "vantor2/vantor2.h"

// Ties five settings to the globals that hold them, through option objects built once and table
// parsers that run when a table names the option. A parser writes its global directly, and the
// default functions read globals through lambdas, so a value set by a table before the default is
// asked for is the one reported. Four options bind straight to their variable, while the
// frame-rate display goes through a change listener. The counters at the end collect per-frame
// figures for tracing.
int Game_skill_level = 1;
int Default_skill_level = 1;
bool Screenshake_enabled = true;
bool Allow_unfocused_pause = true;

// Takes the zero-based level, the same form that Game_skill_level and the option's range use, not
// the one-based form found in the table.
TQX_string skill_level_display(int level)
{
	return Skill_level_names(level, 1);
}

TQX_string unfocused_pause_display(bool value)
{
	return value ? XSTR("Yes", 1394) : XSTR("No", 1395);
}

// Sets the default and the current level together, so the option's default function and the bound
// variable agree after the table is read. A table value of 3 becomes 2, and a value of 0 gives -1,
// which the clamp raises to 0.
void parse_skill_func()
{
	int skill = 0;
	stuff_int(&skill);
	// The table counts levels from 1.
	skill = std::clamp(skill - 1, 0, NUM_SKILL_LEVELS - 1);
	Default_skill_level = skill;
	Game_skill_level = skill;
}

void parse_screenshake_func()
{
	stuff_boolean(&Screenshake_enabled);
}

void parse_unfocused_pause_func()
{
	stuff_boolean(&Allow_unfocused_pause);
}

// Writes two variables because they have different readers: the option's default function returns
// show_fps_default, while the overlay tests Show_framerate. Setting just one would leave the menu
// default and the screen in disagreement.
void parse_show_fps_func()
{
	stuff_boolean(&show_fps_default);
	Show_framerate = show_fps_default ? 1 : 0;
}

namespace {

// Clamps the table value to the same bounds as the option's range, so a table cannot put
// Framerate_cap outside what the menu can show.
void parse_framerate_cap_func()
{
	int cap = MAX_FRAMERATE_CAP;
	stuff_int(&cap);
	Framerate_cap = std::clamp(cap, MIN_FRAMERATE_CAP, MAX_FRAMERATE_CAP);
}

// Stored caps outside the range come from hand edits or older builds: clamp rather than refuse.
int framerate_cap_deserializer(const json_t* value)
{
	// Starts at 0 so that cap has a defined value even if unpacking writes nothing; the clamp then
	// moves it to the nearest bound.
	int cap = 0;
	options::internal::unpack(value, "i", &cap);
	return std::clamp(cap, MIN_FRAMERATE_CAP, MAX_FRAMERATE_CAP);
}

// The command-line switch changes only the text shown here; the cap passed in and the stored
// setting stay as they are.
TQX_string framerate_cap_display(int cap)
{
	if (Cmdline_NoFPSCap) {
		return XSTR("Unlimited", 1954);
	}
	return std::to_string(cap);
}

} // namespace

// The range runs over zero-based levels, so its upper end is one less than NUM_SKILL_LEVELS. The
// default comes from Default_skill_level rather than the bound variable, which keeps it steady
// when the player changes the current level.
const std::shared_ptr<const options::Option<int>> GameSkillOption =
    options::OptionBuilder<int>("Game.SkillLevel", options::LocalizedText{"Skill Level", 1284},
                                options::LocalizedText{"The skill level for the game.", 1700})
        .category({"Game", 1824})
        .range(0, NUM_SKILL_LEVELS - 1)
        .level(options::ExpertLevel::Beginner)
        .default_func([]() { return Default_skill_level; })
        .display(skill_level_display)
        .importance(1)
        .bind_to(&Game_skill_level)
        .parser(parse_skill_func)
        .flags({options::OptionFlags::RetailBuiltinOption})
        .finish();

const std::shared_ptr<const options::Option<bool>> ScreenShakeOption =
    options::OptionBuilder<bool>(
        "Graphics.ScreenShake", options::LocalizedText{"Screen Shudder Effect", 1812},
        options::LocalizedText{"Toggles the screen shake effect for weapons, afterburners, and shockwaves", 1813})
        .category({"Graphics", 1825})
        .level(options::ExpertLevel::Advanced)
        .default_func([]() { return Screenshake_enabled; })
        .importance(55)
        .bind_to(&Screenshake_enabled)
        .parser(parse_screenshake_func)
        .finish();

const std::shared_ptr<const options::Option<bool>> UnfocusedPauseOption =
    options::OptionBuilder<bool>("Game.UnfocusedPause", options::LocalizedText{"Pause If Unfocused", 1814},
                                 options::LocalizedText{"Whether or not the game automatically pauses if it loses focus",
                                                        1815})
        .category({"Game", 1824})
        .level(options::ExpertLevel::Advanced)
        .default_func([]() { return Allow_unfocused_pause; })
        .display(unfocused_pause_display)
        .importance(55)
        .bind_to(&Allow_unfocused_pause)
        .parser(parse_unfocused_pause_func)
        .finish();

// Must stay above ShowFpsOption: statics in one source file are initialised in order, and the
// option's default function reads this variable.
bool show_fps_default = Show_framerate != 0;

const std::shared_ptr<const options::Option<bool>> ShowFpsOption =
    options::OptionBuilder<bool>("HUD.ShowFPS", options::LocalizedText{"Show FPS", -1},
                                 options::LocalizedText{"Shows the frame rate on the HUD.", -1})
        .category({"Game", 1824})
        .level(options::ExpertLevel::Beginner)
        .default_func([]() { return show_fps_default; })
        .importance(46)
        .change_listener([](const bool& value, bool) {
	        // The option is a bool but Show_framerate is kept as 0 or 1, so the listener converts
	        // the value instead of binding the variable.
	        Show_framerate = value ? 1 : 0;
	        return true;
        })
        .parser(parse_show_fps_func)
        .finish();

const std::shared_ptr<const options::Option<int>> FramerateCapOption =
    options::OptionBuilder<int>(
        "Graphics.FramerateCap", options::LocalizedText{"Frame Rate Limit", 1952},
        options::LocalizedText{"Maximum frames per second. Vertical sync may lower the actual frame rate.", 1953})
        .category({"Graphics", 1825})
        .range(MIN_FRAMERATE_CAP, MAX_FRAMERATE_CAP)
        .level(options::ExpertLevel::Advanced)
        .default_func([]() { return Framerate_cap; })
        .display(framerate_cap_display)
        .importance(72)
        .bind_to(&Framerate_cap)
        .parser(parse_framerate_cap_func)
        .deserializer(framerate_cap_deserializer)
        .flags({options::OptionFlags::RangeTypeInteger})
        .finish();

// game_show_framerate adds the model counters to the polygon and vertex monitors just before it
// zeroes those counters.
tracing::Monitor<int> mon_NumPolysDrawn("NumPolysDrawn", 0);
tracing::Monitor<int> mon_NumPolys("NumPolys", 0);
tracing::Monitor<int> mon_NumVerts("NumVerts", 0);
tracing::Monitor<int> mon_BmpUsed("BmpUsed", 0);
tracing::Monitor<int> mon_BmpNew("BmpNew", 0);
