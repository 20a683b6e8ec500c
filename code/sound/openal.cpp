/*
 * Finds the playback and capture devices OpenAL offers and settles on one of each.
 * openal_init_device drives this: it gathers the platform information, copies the device names
 * into lists, ranks the user's choice and the default first, and keeps the first candidate that
 * passes a probe. The in-game options hold an index into the same lists, so a list must be filled
 * before its option is read. The chosen names stay in file-level variables and answer later calls.
 * A missing capture device is tolerated, a missing playback device is a failure.
 */
#include "sound/openal.h"

#include <algorithm>
#include <cstring>

#include <jansson.h>

#include "globalincs/safe_strings.h"
#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"

namespace {

// A device must give this many sources before it is trusted with the game's channels.
constexpr int MIN_SOURCES = 48;

struct OALdevice {
	TQX_string device_name;
	int type = 0; // 2 configured by the user, 1 the library's default, 0 any other
	bool usable = false;

	explicit OALdevice(TQX_string name) : device_name(std::move(name)) {}
};

// A non-empty Playback_device marks the choice as made; openal_init_device then skips the search.
TQX_string Playback_device;
TQX_string Capture_device;
// Candidates in probing order, needed only while choosing and logging, then cleared.
TQX_vector<OALdevice> PlaybackDevices;
TQX_vector<OALdevice> CaptureDevices;
// The value space of the device options: an option value indexes these.
TQX_vector<TQX_string> PlaybackDeviceList;
TQX_vector<TQX_string> CaptureDeviceList;

bool valid_index(const TQX_vector<TQX_string>& list, int index)
{
	return index >= 0 && static_cast<size_t>(index) < list.size();
}

int find_by_name(const TQX_vector<TQX_string>& list, const TQX_string& name)
{
	for (size_t i = 0; i < list.size(); ++i) {
		if (stricmp(list[i].c_str(), name.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

TQX_vector<int> list_enumerator(const TQX_vector<TQX_string>& list)
{
	TQX_vector<int> values;
	for (size_t i = 0; i < list.size(); ++i) {
		values.push_back(static_cast<int>(i));
	}
	return values;
}

// The label counts from 1, so index 0 shows as "(1)" followed by the name.
TQX_string list_display(const TQX_vector<TQX_string>& list, int index)
{
	if (!valid_index(list, index)) {
		return "";
	}
	char text[512];
	snprintf(text, sizeof(text), "(%d) %s", index + 1, list[index].c_str());
	return text;
}

// The name is stored rather than the index, because the order of the devices can differ at the
// next start.
json_t* list_serializer(const TQX_vector<TQX_string>& list, int index)
{
	return json_string(valid_index(list, index) ? list[index].c_str() : "");
}

// A listed name gives its index and one that is gone gives -1, which user_device ignores. Anything
// but a string throws.
int list_deserializer(const TQX_vector<TQX_string>& list, const json_t* value)
{
	if (!json_is_string(value)) {
		json_error_t error{};
		snprintf(error.text, sizeof(error.text), "a device name must be a string");
		throw json_exception(error);
	}
	return find_by_name(list, json_string_value(value));
}

// The list is captured by pointer, so the option sees entries added after its creation. The list
// must live as long as the option, which holds for the two file-level lists.
std::shared_ptr<const options::Option<int>> device_option(const char* key, const char* title, const char* desc,
                                                          const TQX_vector<TQX_string>* list)
{
	return options::OptionBuilder<int>(key, TQX_string(title), TQX_string(desc))
	    .category(std::make_pair("Audio", 1826))
	    .level(options::ExpertLevel::Beginner)
	    .default_val(0)
	    .importance(99)
	    .enumerator([list] { return list_enumerator(*list); })
	    .display([list](const int& i) { return list_display(*list, i); })
	    .serializer([list](const int& i) { return list_serializer(*list, i); })
	    .deserializer([list](const json_t* v) { return list_deserializer(*list, v); })
	    // A new device is taken at the next start, never under a running context.
	    .change_listener([](const int&, bool) { return false; })
	    .finish();
}

const auto PlaybackDeviceOption = device_option("Audio.PlaybackDevice", "Playback Device",
                                                "The device used for audio playback", &PlaybackDeviceList);
const auto CaptureDeviceOption =
    device_option("Audio.CaptureDevice", "Capture Device", "The device used for audio capture", &CaptureDeviceList);

// Opens the device for a moment to ask; one that cannot be opened counts as having no support.
bool device_supports_efx(const char* name)
{
	ALCdevice* device = alcOpenDevice(name);
	if (device == nullptr) {
		return false;
	}
	const bool efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
	alcCloseDevice(device);
	return efx;
}

// A list of NUL-terminated names ended by an empty one.
void append_name_list(const ALCchar* names, TQX_vector<TQX_string>& out, OpenALInformation* efx_for)
{
	if (names == nullptr) {
		return;
	}
	while (*names != '\0') {
		out.emplace_back(names);
		if (efx_for != nullptr) {
			efx_for->efx_support.emplace_back(names, device_supports_efx(names));
		}
		// Steps over the name and its NUL: a name of 5 letters moves the pointer by 6. An empty
		// name at that spot ends the loop.
		names += strlen(names) + 1;
	}
}

// Leaves both version numbers at 0 when no default device or context can be had;
// openal_init_device takes that as a machine without sound.
void get_version_info(OpenALInformation& info)
{
	ALCdevice* device = alcOpenDevice(nullptr);
	if (device == nullptr) {
		return;
	}
	ALCcontext* context = alcCreateContext(device, nullptr);
	if (context != nullptr) {
		alcMakeContextCurrent(context);
		ALCint major = 0;
		ALCint minor = 0;
		alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &major);
		alcGetIntegerv(nullptr, ALC_MINOR_VERSION, 1, &minor);
		info.version_major = static_cast<uint32_t>(major);
		info.version_minor = static_cast<uint32_t>(minor);
		alcGetError(device);
		// A context must stop being current before it is destroyed, and must be gone before its
		// device is closed. This leaves the caller with no current context, so the query belongs
		// before the game makes its own.
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
	}
	alcCloseDevice(device);
}

void enumerate_playback_devices(OpenALInformation& info)
{
	info.playback_devices.clear();
	info.default_playback_device.clear();
	if (const ALCchar* def = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER); def != nullptr && *def != '\0') {
		info.default_playback_device = def;
		// The default is tested here and again if the list below names it, so it can appear twice
		// in efx_support.
		info.efx_support.emplace_back(def, device_supports_efx(def));
	}
	// Without this extension the library cannot list its devices, so the default is the only one
	// known.
	if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_TRUE) {
		if (!info.default_playback_device.empty()) {
			info.playback_devices.push_back(info.default_playback_device);
		}
		return;
	}
	const ALenum which = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE
	                         ? ALC_ALL_DEVICES_SPECIFIER
	                         : ALC_DEVICE_SPECIFIER;
	append_name_list(alcGetString(nullptr, which), info.playback_devices, &info);
}

void enumerate_capture_devices(OpenALInformation& info)
{
	info.capture_devices.clear();
	info.default_capture_device.clear();
	if (const ALCchar* def = alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
	    def != nullptr && *def != '\0') {
		info.default_capture_device = def;
	}
	if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_TRUE) {
		if (!info.default_capture_device.empty()) {
			info.capture_devices.push_back(info.default_capture_device);
		}
		return;
	}
	append_name_list(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), info.capture_devices, nullptr);
}

// The user's device: the in-game option when in use and valid, else the stored setting; one equal
// to the default counts as not set.
TQX_string user_device(const char* key, const TQX_vector<TQX_string>& list,
                       const std::shared_ptr<const options::Option<int>>& option, const TQX_string& def)
{
	TQX_string user;
	if (const char* stored = os_config_read_string("Sound", key, nullptr); stored != nullptr) {
		user = stored;
	}
	if (Using_in_game_options) {
		const int index = option->getValue();
		if (valid_index(list, index)) {
			user = list[index];
		}
	}
	// Clearing the name lets sort_candidates rank the device as the default, type 1, instead of
	// type 2.
	if (user == def) {
		user.clear();
	}
	return user;
}

// With names A, B, C, user C and default A, the order becomes C, A, B. The stable sort keeps the
// library's order among equals. A user name that is not listed changes nothing.
void sort_candidates(TQX_vector<OALdevice>& candidates, const TQX_vector<TQX_string>& names, const TQX_string& user,
                     const TQX_string& def)
{
	for (const auto& name : names) {
		OALdevice dev(name);
		if (!user.empty() && name == user) {
			dev.type = 2;
		} else if (name == def) {
			dev.type = 1;
		}
		candidates.push_back(std::move(dev));
	}
	std::stable_sort(candidates.begin(), candidates.end(),
	                 [](const OALdevice& a, const OALdevice& b) { return a.type > b.type; });
}

// A device is usable when it gives MIN_SOURCES sources in a row.
bool probe_sources()
{
	for (int i = 0; i < MIN_SOURCES; ++i) {
		ALuint source = 0;
		alGenSources(1, &source);
		// alGetError also clears the error, so the second call below reports only on the deletion.
		// The caller must have made a context current and cleared older errors.
		const bool failed = alGetError() != AL_NO_ERROR;
		if (!failed) {
			alDeleteSources(1, &source);
		}
		if (failed || alGetError() != AL_NO_ERROR) {
			return false;
		}
	}
	return true;
}

void find_playback_device(const OpenALInformation& info)
{
	// The list is filled first because user_device checks the option's index against it. The
	// candidates are then tried in rank order, up to the first that passes.
	PlaybackDeviceList.insert(PlaybackDeviceList.end(), info.playback_devices.begin(), info.playback_devices.end());
	const TQX_string user =
	    user_device("PlaybackDevice", PlaybackDeviceList, PlaybackDeviceOption, info.default_playback_device);
	sort_candidates(PlaybackDevices, info.playback_devices, user, info.default_playback_device);

	for (auto& candidate : PlaybackDevices) {
		ALCdevice* device = alcOpenDevice(candidate.device_name.c_str());
		if (device == nullptr) {
			continue;
		}
		ALCcontext* context = alcCreateContext(device, nullptr);
		if (context == nullptr) {
			alcCloseDevice(device);
			continue;
		}
		alcMakeContextCurrent(context);
		alcGetError(device);
		// Errors left from before the probe would otherwise count against its first source.
		alGetError();
		const bool usable = probe_sources();
		// The context and device are closed again whatever the probe said; only the name is kept.
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
		alcCloseDevice(device);
		if (usable) {
			candidate.usable = true;
			Playback_device = candidate.device_name;
			break;
		}
	}
}

void find_capture_device(const OpenALInformation& info)
{
	CaptureDeviceList.insert(CaptureDeviceList.end(), info.capture_devices.begin(), info.capture_devices.end());
	const TQX_string user =
	    user_device("CaptureDevice", CaptureDeviceList, CaptureDeviceOption, info.default_capture_device);
	sort_candidates(CaptureDevices, info.capture_devices, user, info.default_capture_device);

	for (auto& candidate : CaptureDevices) {
		// The test asks for 8-bit mono at 22050 Hz with a buffer of 44100 samples, which is 44100
		// / 22050 = 2 seconds. If no device passes, Capture_device stays empty.
		ALCdevice* device = alcCaptureOpenDevice(candidate.device_name.c_str(), 22050, AL_FORMAT_MONO8, 44100);
		if (device == nullptr) {
			continue;
		}
		const bool ok = alcGetError(device) == ALC_NO_ERROR;
		alcCaptureCloseDevice(device);
		if (ok) {
			candidate.usable = true;
			Capture_device = candidate.device_name;
			break;
		}
	}
}

void log_candidates(const TQX_vector<OALdevice>& candidates)
{
	for (const auto& dev : candidates) {
		nprintf(("OpenAL", "    %s%s", dev.device_name.c_str(),
		         dev.type == 2 ? "  *preferred*\n" : dev.type == 1 ? "  *default*\n" : "\n"));
	}
}

// Null pointers are skipped, so a caller may ask for just one of the names.
void copy_out(TQX_string* playback, TQX_string* capture)
{
	if (playback != nullptr) {
		*playback = Playback_device;
	}
	if (capture != nullptr) {
		*capture = Capture_device;
	}
}

} // namespace

OpenALInformation openal_get_platform_information()
{
	OpenALInformation info;
	get_version_info(info);
	enumerate_playback_devices(info);
	enumerate_capture_devices(info);
	return info;
}

bool openal_init_device(TQX_string* playback, TQX_string* capture)
{
	if (!Playback_device.empty()) {
		copy_out(playback, capture);
		return true;
	}
	// Both names are emptied before the failure returns below, so a failed call leaves no old text
	// in them.
	if (playback != nullptr) {
		playback->clear();
	}
	if (capture != nullptr) {
		capture->clear();
	}

	const OpenALInformation info = openal_get_platform_information();
	if (info.version_major == 0 && info.version_minor == 0) {
		// No default device opened, so the version is unknown: a machine without sound, not an old
		// library. The caller goes on without sound.
		nprintf(("OpenAL", "  No default playback device could be opened.\n"));
		return false;
	}
	// Version 1.1 passes on its minor number and 2.0 on its major one, while 1.0 is refused.
	if (!(info.version_major > 1 || info.version_minor >= 1)) {
		os::dialogs::Error(LOCATION, "OpenAL 1.1 or newer is required for proper operation. On Linux and Windows "
		                             "OpenAL Soft is recommended. If you are on Mac OS X you need to upgrade your OS.");
		return false;
	}

	find_playback_device(info);
	find_capture_device(info);

	// A working capture device alone is not enough to succeed.
	if (Playback_device.empty()) {
		PlaybackDevices.clear();
		CaptureDevices.clear();
		return false;
	}

	if (!PlaybackDevices.empty()) {
		nprintf(("OpenAL", "  Available Playback Devices:\n"));
		log_candidates(PlaybackDevices);
	}
	if (!CaptureDevices.empty()) {
		if (!PlaybackDevices.empty()) {
			nprintf(("OpenAL", "\n"));
		}
		nprintf(("OpenAL", "  Available Capture Devices:\n"));
		log_candidates(CaptureDevices);
		nprintf(("OpenAL", "\n"));
	}

	// The name lists are kept, since the options and the find functions still index them.
	PlaybackDevices.clear();
	CaptureDevices.clear();
	copy_out(playback, capture);
	return true;
}

const char* openal_error_string(bool get_alc)
{
	if (get_alc) {
		// ALC errors are kept per device, so the current context's device is looked up first.
		ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
		const ALCenum err = alcGetError(device);
		return err != ALC_NO_ERROR ? alcGetString(device, err) : nullptr;
	}
	const ALenum err = alGetError();
	return err != AL_NO_ERROR ? alGetString(err) : nullptr;
}

// 16 bits and 2 channels give AL_FORMAT_STEREO16. The 32-bit formats belong to a float extension
// whose presence is not tested here, so the caller must know that it is supported.
ALenum openal_get_format(ALint bits, ALint n_channels)
{
	if (n_channels != 1 && n_channels != 2) {
		return AL_INVALID_VALUE;
	}
	const bool mono = n_channels == 1;
	switch (bits) {
	case 8:
		return mono ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
	case 16:
		return mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
	case 32:
		return mono ? 0x10010 : 0x10011; // AL_FORMAT_MONO_FLOAT32, AL_FORMAT_STEREO_FLOAT32
	default:
		return AL_INVALID_VALUE;
	}
}

// Gives -1 until find_playback_device has filled the list.
int openal_find_playback_device_by_name(const TQX_string& name)
{
	return find_by_name(PlaybackDeviceList, name);
}

int openal_find_capture_device_by_name(const TQX_string& name)
{
	return find_by_name(CaptureDeviceList, name);
}
