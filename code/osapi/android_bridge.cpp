/*
 * Calls static methods of the Android activity through a JavaEnvironment, and reads the process's
 * resident memory. The bridges pass their work to call_static_method, which checks each step, so a
 * failure is logged and the call skipped instead of being reported to the caller. The two overlay
 * options feed the bridges: their listeners forward later changes, while
 * os_android_touch_overlay_init sends the starting values.
 */
#include "osapi/android_bridge.h"

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "options/OptionBuilder.h"
#include "windows_stub/stubs.h"

namespace {

// Not owned here. While it is null, call_static_method logs a message and returns without running
// the call.
os::android::JavaEnvironment* Java_env = nullptr;

bool exception_check(os::android::JavaEnvironment* env, const char* operation)
{
	// A pending exception is cleared as well as reported, because JNI permits very few calls until
	// that is done. True means the operation's result must not be used.
	if (!env->exceptionPending()) {
		return false;
	}
	mprintf(("OSAPI: JNI exception in %s.\n", operation));
	env->describeAndClearException();
	return true;
}

// The one routine behind every bridge: reach the activity's static method, then let call run it.
void call_static_method(const char* name, const char* signature,
                        const std::function<void(os::android::JavaEnvironment*)>& call)
{
	os::android::JavaEnvironment* env = Java_env;
	if (env == nullptr) {
		mprintf(("OSAPI: Couldn't get JNI environment for %s.\n", name));
		return;
	}
	if (exception_check(env, name)) {
		return;
	}
	// References created after this are released together by popLocalFrame, so every path past a
	// successful push must reach the end of the function. A failed push leaves no frame to pop.
	if (!env->pushLocalFrame(4)) {
		exception_check(env, "PushLocalFrame");
		mprintf(("OSAPI: Couldn't create JNI local frame for %s.\n", name));
		return;
	}

	const bool activity = env->hasActivity();
	// The exception check stands first so that it runs, and clears the exception, even when the
	// lookup gave nothing.
	if (exception_check(env, "SDL_GetAndroidActivity") || !activity) {
		mprintf(("OSAPI: Couldn't get Android activity for %s.\n", name));
	} else {
		const bool activity_class = env->hasActivityClass();
		if (exception_check(env, "GetObjectClass") || !activity_class) {
			mprintf(("OSAPI: Couldn't get Android activity class for %s.\n", name));
		} else {
			const bool method = env->hasStaticMethod(name, signature);
			if (exception_check(env, name) || !method) {
				mprintf(("OSAPI: Couldn't find static method %s with signature %s.\n", name, signature));
			} else {
				call(env);
				exception_check(env, name);
			}
		}
	}
	env->popLocalFrame();
}

std::shared_ptr<const options::Option<bool>> Touch_overlay_option =
    options::OptionBuilder<bool>("Input.TouchOverlay", options::LocalizedText{"Touch Overlay", 1936},
                                 options::LocalizedText{"Enable or disable the touch overlay", 1937})
        .category({"Input", 1827})
        .level(options::ExpertLevel::Beginner)
        .default_val(true)
        .importance(2)
        .change_listener(touch_ui_change)
        .finish();

std::shared_ptr<const options::Option<int>> Touch_overlay_opacity_option =
    options::OptionBuilder<int>("Input.TouchOverlayOpacity", options::LocalizedText{"Touch Overlay Opacity", 1938},
                                options::LocalizedText{"Set the opacity of the touch overlay", 1939})
        .category({"Input", 1827})
        .level(options::ExpertLevel::Beginner)
        .range(0, 100)
        .default_val(20)
        .flags({options::OptionFlags::RangeTypeInteger})
        .importance(1)
        .change_listener(touch_ui_opacity_change)
        .finish();

} // namespace

void os_android_set_flags_string(const char* json)
{
	const char* text = json != nullptr ? json : "";
	call_static_method("setFlagsJson", "(Ljava/lang/String;)V", [text](os::android::JavaEnvironment* env) {
		const bool created = env->newString(text);
		if (exception_check(env, "NewStringUTF") || !created) {
			return;
		}
		env->callVoidWithString("setFlagsJson", text);
	});
}

TQX_string os_android_get_working_folder_path()
{
	// Stays empty on any failure along the way, which selects the fallback below.
	TQX_string path;
	call_static_method("getWorkingFolder", "()Ljava/lang/String;", [&path](os::android::JavaEnvironment* env) {
		TQX_string answer;
		const bool returned = env->callString("getWorkingFolder", &answer);
		if (exception_check(env, "getWorkingFolder") || !returned) {
			return;
		}
		path = answer;
	});

	if (path.empty()) {
		mprintf(("Couldn't get working folder path from Java class, reverting to SDL default.\n"));
		// The desktop has no external storage folder: the current folder stands in for it.
		char cwd[MAX_PATH_LEN * 4];
		if (getcwd(cwd, sizeof(cwd)) != nullptr) {
			path = cwd;
		}
	}
	// Callers can append a file name directly: "/data/files" becomes "/data/files/". The path
	// remains empty if getcwd fails too.
	if (!path.empty() && path.back() != '/') {
		path += '/';
	}
	mprintf(("Using working folder: %s\n", path.c_str()));
	return path;
}

void os_android_touch_overlay_toggle(bool enable)
{
	const char* name = enable ? "enableOverlay" : "disableOverlay";
	call_static_method(name, "()V", [name](os::android::JavaEnvironment* env) { env->callVoid(name); });
}

void os_android_touch_overlay_set_opacity(int opacity)
{
	// Converts percent to a fraction, so 20 is sent as 0.2.
	const float value = static_cast<float>(opacity) / 100.0f;
	call_static_method("setOverlayOpacity", "(F)V",
	                   [value](os::android::JavaEnvironment* env) { env->callVoidWithFloat("setOverlayOpacity", value); });
}

void os_android_touch_overlay_init()
{
	os_android_touch_overlay_toggle(Touch_overlay_option->getValue());
	os_android_touch_overlay_set_opacity(Touch_overlay_opacity_option->getValue());
}

bool touch_ui_change(bool new_val, bool initial)
{
	// The initial call sends nothing to Java; os_android_touch_overlay_init does that for both
	// options.
	if (initial) {
		return false;
	}
	os_android_touch_overlay_toggle(new_val);
	return true;
}

bool touch_ui_opacity_change(int new_val, bool initial)
{
	Assertion(new_val >= 0 && new_val <= 100, "Invalid value %d supplied by options system!", new_val);
	if (initial) {
		return false;
	}
	os_android_touch_overlay_set_opacity(new_val);
	return true;
}

os_memory_stats os_get_memory_stats()
{
	os_memory_stats stats;
	FILE* fp = std::fopen("/proc/self/statm", "r");
	if (fp == nullptr) {
		return stats;
	}
	long resident_pages = 0;
	// The first field is skipped and not counted by fscanf, so success is 1. The second is
	// resident memory in pages: 1000 pages of 4096 bytes give 4096000. Otherwise the
	// default-constructed stats are returned.
	if (std::fscanf(fp, "%*d %ld", &resident_pages) == 1 && resident_pages >= 0) {
		stats.valid = true;
		stats.resident_bytes = static_cast<uint64_t>(resident_pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
	}
	std::fclose(fp);
	return stats;
}

namespace os {
namespace android {

void set_java_environment_for_tests(JavaEnvironment* env)
{
	Java_env = env;
}

} // namespace android
} // namespace os
