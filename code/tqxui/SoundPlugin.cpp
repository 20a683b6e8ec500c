/*
 * Parses the text of a sound style property and plays the matching sound when an element receives
 * the event. SoundPropertyParser only checks a value and stores its text, so PlayElementSound
 * parses it again for each event. One handler object, owned by the plug-in, is attached to each
 * created element and finds the plug-in through the static instance pointer, which the constructor
 * sets and the destructor clears.
 */
#include "tqxui/SoundPlugin.h"

#include "globalincs/pstypes.h"

#include <stdexcept>

using namespace Rocket::Core;

namespace tqxui {

SoundPlugin* SoundPlugin::_instance = nullptr;

namespace {

std::function<void(interface_snd_id)> Play_hook;

TQX_string trimmed(const TQX_string& s)
{
	const auto first = s.find_first_not_of(" \t\r\n");
	if (first == TQX_string::npos) {
		return TQX_string();
	}
	const auto last = s.find_last_not_of(" \t\r\n");
	return s.substr(first, last - first + 1);
}

// An empty name and "-1" both give an invalid id, which parse_sound_value turns into an exception.
interface_snd_id iface_sound(const TQX_string& name)
{
	if (name.empty() || name == "-1") {
		return interface_snd_id();
	}
	return gamesnd_get_by_iface_name(name.c_str());
}

} // namespace

SoundDefinition parse_sound_value(const TQX_string& value)
{
	SoundDefinition def;
	size_t start = 0;
	// The <= lets an empty value or a trailing comma produce one last empty part. That part then
	// throws, either as an invalid default or as a second one.
	while (start <= value.size()) {
		auto comma = value.find(',', start);
		if (comma == TQX_string::npos) {
			comma = value.size();
		}
		const TQX_string part = trimmed(value.substr(start, comma - start));
		start = comma + 1;

		if (part.find(')') == TQX_string::npos) {
			if (def.default_id.isValid()) {
				throw std::runtime_error("Multiple default sounds specified!");
			}
			const auto id = iface_sound(part);
			if (!id.isValid()) {
				throw std::runtime_error("Default sound has an invalid name!");
			}
			def.default_id = id;
			continue;
		}
		const auto open = part.find('(');
		const auto close = part.find(')');
		if (open == TQX_string::npos || close == TQX_string::npos) {
			throw std::runtime_error("Could not find both '(' and ')' for state sound!");
		}
		// For "()" close equals open + 1, so it passes here and is refused below as an empty state
		// name.
		if (close < open + 1) {
			throw std::runtime_error("')' appeared before '('!");
		}
		const TQX_string state = part.substr(open + 1, close - open - 1);
		if (state.empty()) {
			throw std::runtime_error("State name is empty!");
		}
		const TQX_string sound = trimmed(part.substr(close + 1));
		const auto id = iface_sound(sound);
		if (!id.isValid()) {
			throw std::runtime_error("Sound '" + sound + "' for state '" + state + "' is invalid!");
		}
		// emplace keeps the first entry of a repeated state: "(hot) a, (hot) b" plays a.
		def.state_ids.emplace(state, id);
	}
	return def;
}

SoundPlugin::SoundPlugin() : _event_handler(new SoundEventHandler())
{
	_instance = this;
}

SoundPlugin::~SoundPlugin()
{
	// A later plug-in may have taken over the pointer, and destroying the older one must not clear
	// it.
	if (_instance == this) {
		_instance = nullptr;
	}
}

void SoundPlugin::setPlayHook(std::function<void(interface_snd_id)> hook)
{
	Play_hook = std::move(hook);
}

const TQX_vector<TQX_string>& SoundPlugin::getEventTypes()
{
	static const TQX_vector<TQX_string> types = {"click",   "dblclick",  "mouseover",   "mouseout",
	                                             "mouseup", "mousedown", "mousescroll", "scrollchange"};
	return types;
}

int SoundPlugin::GetEventClasses()
{
	return EVT_BASIC | EVT_ELEMENT;
}

void SoundPlugin::OnShutdown()
{
	// The plug-in must be created with new, and nothing may use it after this call.
	delete this;
}

void SoundPlugin::OnElementCreate(Element* element)
{
	for (const auto& type : getEventTypes()) {
		element->AddEventListener(type, _event_handler.get(), false);
	}
}

void SoundPlugin::OnElementDestroy(Element*) {}

bool SoundPlugin::PlayElementSound(Element* element, const TQX_string& event, const TQX_string& state)
{
	const Property* property = element->GetProperty(event + "-sound");
	if (property == nullptr || property->unit != Property::STRING) {
		return false;
	}
	SoundDefinition def;
	try {
		def = parse_sound_value(property->string);
	} catch (const std::runtime_error&) {
		return false;
	}
	interface_snd_id id;
	// A named state without an entry plays nothing; it does not fall back to the default sound.
	if (state.empty()) {
		id = def.default_id;
	} else {
		auto it = def.state_ids.find(state);
		if (it == def.state_ids.end()) {
			return false;
		}
		id = it->second;
	}
	if (!id.isValid()) {
		return false;
	}
	// Repeats are dropped until 1.1 times the sound's length has passed since the last accepted
	// one: 0.55 s for a length of 500. Dropped events leave the stored time alone, so steady
	// scrolling still sounds again. The time is shared by all elements, and its start value of -1
	// lets the first event through.
	if (event == "scrollchange") {
		auto system = GetSystemInterface();
		const float now = system ? system->GetElapsedTime() : 0.0f;
		if (_last_scrollchange_time >= 0.0f) {
			game_snd* gs = gamesnd_get_interface_sound(id);
			const float length = gs ? gamesnd_get_max_duration(gs) / 1000.0f : 0.0f;
			if (now - _last_scrollchange_time < 1.1f * length) {
				return false;
			}
		}
		_last_scrollchange_time = now;
	}
	if (Play_hook) {
		Play_hook(id);
	} else {
		gamesnd_play_iface(id);
	}
	return true;
}

void SoundPlugin::SoundEventHandler::ProcessEvent(Event& event)
{
	const auto& type = event.GetType();
	// These two count only on the target itself; otherwise moving onto a child would also sound
	// its ancestors. The other events may bubble, so a click on a child can play its parent's
	// sound.
	if ((type == "mouseover" || type == "mouseout") && event.GetPhase() != Event::PHASE_TARGET) {
		return;
	}
	if (event.GetPhase() != Event::PHASE_TARGET && event.GetPhase() != Event::PHASE_BUBBLE) {
		return;
	}
	if (auto plugin = SoundPlugin::instance()) {
		plugin->PlayElementSound(event.GetCurrentElement(), type, "");
	}
}

bool SoundPropertyParser::ParseValue(Property& property, const String& value, const ParameterMap&) const
{
	// The parsed result is thrown away, as only the absence of an exception matters. A sound name
	// unknown at this moment makes the whole value fail.
	try {
		parse_sound_value(value);
	} catch (const std::runtime_error& e) {
		mprintf(("libRocket: Failure to parse sound CSS property '%s': %s\n", value.c_str(), e.what()));
		return false;
	}
	property.unit = Property::STRING;
	property.string = value;
	return true;
}

void SoundPropertyParser::Release()
{
	delete this;
}

} // namespace tqxui
