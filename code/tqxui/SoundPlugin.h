#pragma once

// Interface sounds of document elements: the "<event>-sound" style properties, the "sound"
// parser that checks their values, and the plug-in that plays them on the eight events.

#include "gamesnd/gamesnd.h"
#include "libs/rocket/Rocket/Core.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace tqxui {

// A parsed sound property value: "snd_a, (hot) snd_b" is default snd_a and snd_b for state "hot".
struct SoundDefinition {
	interface_snd_id default_id;
	std::unordered_map<TQX_string, interface_snd_id> state_ids;
};

// Throws std::runtime_error with the message of the first problem.
SoundDefinition parse_sound_value(const TQX_string& value);

class SoundPlugin : public Rocket::Core::Plugin {
  public:
	class SoundEventHandler : public Rocket::Core::EventListener {
	  public:
		void ProcessEvent(Rocket::Core::Event& event) override;
	};

	SoundPlugin();
	~SoundPlugin() override;

	int GetEventClasses() override;
	void OnShutdown() override;
	void OnElementCreate(Rocket::Core::Element* element) override;
	void OnElementDestroy(Rocket::Core::Element* element) override;

	// True when a sound was started.
	bool PlayElementSound(Rocket::Core::Element* element, const TQX_string& event, const TQX_string& state = "");

	static SoundPlugin* instance() { return _instance; }
	// Tests only: sounds go to the hook instead of the sound layer while one is set.
	static void setPlayHook(std::function<void(interface_snd_id)> hook);
	static const TQX_vector<TQX_string>& getEventTypes();

  private:
	std::unique_ptr<SoundEventHandler> _event_handler;
	float _last_scrollchange_time = -1.0f;
	static SoundPlugin* _instance;
};

class SoundPropertyParser : public Rocket::Core::PropertyParser {
  public:
	bool ParseValue(Rocket::Core::Property& property, const Rocket::Core::String& value,
	                const Rocket::Core::ParameterMap& parameters) const override;
	void Release() override;
};

} // namespace tqxui
