/*
 * Looks up the graphics debugger's entry point in the running process and keeps the function table
 * it hands back. Captures are then triggered, started, ended and queried through that table.
 * loadApi has to succeed first: it sets api_loaded, which the other calls test before they touch
 * api.
 */
#include "libs/renderdoc/renderdoc.h"

#include <dlfcn.h>

namespace renderdoc {
namespace {

using DevicePointer = void*;
using WindowHandle = void*;
using pGetAPI = int (*)(int version, void** out_api_pointers);

// The debugger's version 1.1.1 function table; only the capture entries are called, the others
// hold their slots.
struct Api_1_1_1 {
	// Slot order and pointer size fix each entry's offset, so removing or reordering one would
	// misdirect the calls below.
	void* GetAPIVersion;
	void* SetCaptureOptionU32;
	void* SetCaptureOptionF32;
	void* GetCaptureOptionU32;
	void* GetCaptureOptionF32;
	void* SetFocusToggleKeys;
	void* SetCaptureKeys;
	void* GetOverlayBits;
	void* MaskOverlayBits;
	void* Shutdown;
	void* UnloadCrashHandler;
	void* SetLogFilePathTemplate;
	void* GetLogFilePathTemplate;
	void* GetNumCaptures;
	void* GetCapture;
	void (*TriggerCapture)();
	void* IsRemoteAccessConnected;
	void* LaunchReplayUI;
	void* SetActiveWindow;
	void (*StartFrameCapture)(DevicePointer device, WindowHandle window);
	unsigned int (*IsFrameCapturing)();
	unsigned int (*EndFrameCapture)(DevicePointer device, WindowHandle window);
};

// Major * 10000 + minor * 100 + patch: 1.1.1 gives 10101.
constexpr int Api_version_1_1_1 = 10101;

bool api_loaded = false;
Api_1_1_1* api = nullptr;

} // namespace

bool loadApi()
{
	if (api_loaded) {
		return true;
	}
	void* handle = dlopen("librenderdoc.so", RTLD_NOW | RTLD_NOLOAD);
	// A null handle searches the global scope, where an injected library also shows.
	auto get_api = reinterpret_cast<pGetAPI>(dlsym(handle != nullptr ? handle : RTLD_DEFAULT, "RENDERDOC_GetAPI"));
	if (handle != nullptr) {
		// RTLD_NOLOAD still adds a reference when the library is resident; this gives it back.
		dlclose(handle);
	}
	if (get_api == nullptr) {
		return false;
	}
	if (get_api(Api_version_1_1_1, reinterpret_cast<void**>(&api)) == 1 && api != nullptr) {
		// Set only on full success, so a failed attempt is retried on the next call.
		api_loaded = true;
	}
	return api_loaded;
}

void triggerCapture()
{
	if (api_loaded) {
		api->TriggerCapture();
	}
}

void startCapture()
{
	if (api_loaded) {
		// Null device and window act as wildcards, matching whichever are active.
		api->StartFrameCapture(nullptr, nullptr);
	}
}

void endCapture()
{
	if (api_loaded) {
		api->EndFrameCapture(nullptr, nullptr);
	}
}

bool isCapturing()
{
	return api_loaded && api->IsFrameCapturing() == 1;
}

} // namespace renderdoc
