#pragma once

// Services that live on the Java side of the game's Android activity (the launcher's flag list,
// the working folder, the on-screen touch controls), the touch overlay options and the resident
// memory probe. On the desktop there is no Java environment: every bridge logs that and does
// nothing, and the working folder is the current folder.

#include <cstdint>

#include "globalincs/pstypes.h"

struct os_memory_stats {
	bool valid = false;
	uint64_t resident_bytes = 0;
};

void os_android_set_flags_string(const char* json);
TQX_string os_android_get_working_folder_path();
void os_android_touch_overlay_toggle(bool enable);
// Passes opacity / 100 to the Java side.
void os_android_touch_overlay_set_opacity(int opacity);
// Applies the current values of "Input.TouchOverlay" and "Input.TouchOverlayOpacity".
void os_android_touch_overlay_init();

// Change listeners of the two options: the initial value is left alone (returns false).
bool touch_ui_change(bool new_val, bool initial);
bool touch_ui_opacity_change(int new_val, bool initial);

os_memory_stats os_get_memory_stats();

namespace os {
namespace android {

// The Java environment of the calling thread, reduced to what the bridges call. The engine has no
// implementation on the desktop; tests install a recording one.
class JavaEnvironment {
  public:
	virtual ~JavaEnvironment() = default;

	virtual bool exceptionPending() = 0;
	virtual void describeAndClearException() = 0;
	virtual bool pushLocalFrame(int capacity) = 0;
	virtual void popLocalFrame() = 0;
	virtual bool hasActivity() = 0;
	virtual bool hasActivityClass() = 0;
	virtual bool hasStaticMethod(const char* name, const char* signature) = 0;
	// Creating the Java string may fail (false), and the call is then skipped.
	virtual bool newString(const char* text) = 0;

	virtual void callVoid(const char* name) = 0;
	virtual void callVoidWithString(const char* name, const char* text) = 0;
	virtual void callVoidWithFloat(const char* name, float value) = 0;
	// The returned Java string as UTF-8; false when the call returned none.
	virtual bool callString(const char* name, TQX_string* out) = 0;
};

// Test-only: the environment the bridges use instead of none.
void set_java_environment_for_tests(JavaEnvironment* env);

} // namespace android
} // namespace os
