/*
 * Synthesises the sound effects and music loops as float samples and packs each into a 16-bit mono
 * WAV file in memory. silence() sets a sound's length, a generator such as laser() or rumble()
 * fills it, and wav() clamps and encodes the result. The music comes from pattern(), which gives
 * all its pieces the same length. all() lists every file with its settings.
 */
#include "demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace demo_sounds {

namespace {

constexpr float Pi = 3.14159265f;

std::vector<std::uint8_t> wav(const std::vector<float>& samples)
{
	std::vector<std::uint8_t> out;
	// Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
	auto u32 = [&](std::uint32_t v) {
		for (int i = 0; i < 4; ++i) {
			out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
		}
	};
	auto u16 = [&](std::uint16_t v) {
		out.push_back(static_cast<std::uint8_t>(v));
		out.push_back(static_cast<std::uint8_t>(v >> 8));
	};
	auto tag = [&](const char* t) {
		for (int i = 0; i < 4; ++i) {
			out.push_back(static_cast<std::uint8_t>(t[i]));
		}
	};
	const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
	out.reserve(44 + bytes);
	tag("RIFF");
	// The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36, plus the
	// sample data.
	u32(36 + bytes);
	tag("WAVE");
	tag("fmt ");
	u32(16);
	// The format fields in order: PCM, one channel, sample rate, bytes per second, bytes per
	// sample frame and bits per sample. The middle ones follow from two bytes per sample, so a
	// change of format must touch them together.
	u16(1);
	u16(1);
	u32(Rate);
	u32(Rate * 2);
	u16(2);
	u16(16);
	tag("data");
	u32(bytes);
	for (const float s : samples) {
		const float clamped = std::clamp(s, -1.0f, 1.0f);
		// Goes through a signed type first to keep negative samples intact: -1.0 becomes -32000,
		// stored as 0x8300.
		u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped * 32000.0f)));
	}
	return out;
}

// A fixed-seed generator, so every build writes the same files.
struct noise {
	// Must not be zero, since the shifts and xors in next() would then yield zero for ever.
	std::uint32_t state = 0x2545f491u;
	float next()
	{
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return static_cast<float>(state) / 2147483648.0f - 1.0f;
	}
};

std::vector<float> silence(float seconds)
{
	return std::vector<float>(static_cast<size_t>(seconds * Rate), 0.0f);
}

float t_of(size_t i)
{
	return static_cast<float>(i) / Rate;
}

// A falling chirp with a quick fade: a laser bolt.
std::vector<float> laser(float from_hz, float to_hz, float seconds)
{
	auto s = silence(seconds);
	float phase = 0.0f;
	for (size_t i = 0; i < s.size(); ++i) {
		const float k = static_cast<float>(i) / static_cast<float>(s.size());
		// The phase is summed step by step because the pitch changes with every sample. With to_hz
		// above from_hz the chirp rises instead, as the shield hit uses it.
		phase += 2.0f * Pi * (from_hz + (to_hz - from_hz) * k) / Rate;
		s[i] = std::sin(phase) * 0.5f * (1.0f - k);
	}
	return s;
}

// Low-passed noise that rises and dies away: explosions, launches and hits.
std::vector<float> rumble(float seconds, float smoothing, float attack, float gain)
{
	auto s = silence(seconds);
	noise n;
	float low = 0.0f;
	for (size_t i = 0; i < s.size(); ++i) {
		const float t = t_of(i);
		// Moves a fraction of the way to each new noise value; a smaller smoothing gives a duller
		// and weaker sound, which the big explosions make up for with more gain.
		low += (n.next() - low) * smoothing;
		// Climbs in a straight line during the attack, which must be above zero, while the decay
		// falls to about 5 percent at the end.
		const float env = std::min(1.0f, t / attack) * std::exp(-3.0f * t / seconds);
		s[i] = low * env * gain;
	}
	return s;
}

// A steady hum of whole cycles, so the loop has no click where it wraps.
std::vector<float> hum()
{
	// One second holds exactly 55, 110 and 165 cycles of the three tones, so a change of length
	// must keep them whole.
	auto s = silence(1.0f);
	for (size_t i = 0; i < s.size(); ++i) {
		const float t = t_of(i);
		s[i] = 0.25f * std::sin(2.0f * Pi * 55.0f * t) + 0.12f * std::sin(2.0f * Pi * 110.0f * t) +
		       0.05f * std::sin(2.0f * Pi * 165.0f * t);
	}
	return s;
}

std::vector<float> beep(float hz, float seconds)
{
	auto s = silence(seconds);
	for (size_t i = 0; i < s.size(); ++i) {
		const float k = static_cast<float>(i) / static_cast<float>(s.size());
		s[i] = std::sin(2.0f * Pi * hz * t_of(i)) * 0.3f * (1.0f - k);
	}
	return s;
}

float note_hz(int semitones_from_a4)
{
	// Twelve semitones double the pitch: -12 gives 220 Hz and 3 about 523 Hz.
	return 440.0f * std::pow(2.0f, static_cast<float>(semitones_from_a4) / 12.0f);
}

// Music: one chord every four beats, each note struck `strikes` times a beat, over a bass that
// holds the chord's root. Patterns are whole measures long so the player can switch on measure ends.
std::vector<float> pattern(const std::vector<std::vector<int>>& chords, int strikes, float brightness)
{
	std::vector<float> s(static_cast<size_t>(Samples_per_measure) * Measures_per_pattern, 0.0f);
	// The length of one strike in samples: the measure divided by strikes, which must not be zero.
	const size_t strike_len = static_cast<size_t>(Samples_per_measure / strikes);
	for (int m = 0; m < Measures_per_pattern; ++m) {
		// A chord holds for four measures, then the next one follows, starting over after the
		// last.
		const auto& chord = chords[static_cast<size_t>(m / 4) % chords.size()];
		for (size_t j = 0; j < static_cast<size_t>(Samples_per_measure); ++j) {
			const size_t i = static_cast<size_t>(m) * Samples_per_measure + j;
			// Time counts from the start of the pattern, not of the measure, so held tones run on
			// smoothly across measures.
			const float t = t_of(i);
			const float strike = static_cast<float>(j % strike_len) / static_cast<float>(strike_len);
			const float env = std::exp(-4.0f * strike);
			// The root two octaves down, left out of the strike envelope so that it sounds
			// steadily.
			float v = 0.15f * std::sin(2.0f * Pi * note_hz(chord[0] - 24) * t);
			for (const int note : chord) {
				const float hz = note_hz(note);
				// The second sine is an octave higher and brightness sets its level. With three
				// notes and the highest setting used, 0.08, the sum peaks at 0.15 + 3 * 0.2 =
				// 0.75, below the clamp in wav().
				v += env * (0.12f * std::sin(2.0f * Pi * hz * t) + brightness * std::sin(4.0f * Pi * hz * t));
			}
			s[i] = v;
		}
	}
	return s;
}

} // namespace

std::vector<sound_file> all()
{
	// Semitones from A4: A minor, F major, C major, G major and their darker cousins.
	const std::vector<int> am = {0, 3, 7}, f = {-4, 0, 3}, c = {3, 7, 10}, g = {-2, 2, 5};
	const std::vector<int> dm = {-7, -4, 0}, e = {-5, -1, 2};
	return {
	    {"demo_blip.wav", wav(beep(660.0f, 0.1f))},
	    {"demo_laser.wav", wav(laser(1400.0f, 300.0f, 0.18f))},
	    {"demo_laser_heavy.wav", wav(laser(700.0f, 150.0f, 0.3f))},
	    {"demo_missile.wav", wav(rumble(0.6f, 0.35f, 0.05f, 0.9f))},
	    {"demo_impact.wav", wav(rumble(0.25f, 0.5f, 0.005f, 0.8f))},
	    {"demo_explode.wav", wav(rumble(1.5f, 0.08f, 0.01f, 2.5f))},
	    {"demo_explode_big.wav", wav(rumble(3.0f, 0.04f, 0.02f, 3.0f))},
	    {"demo_shieldhit.wav", wav(laser(300.0f, 500.0f, 0.2f))},
	    {"demo_engine.wav", wav(hum())},
	    {"demo_beam.wav", wav(laser(220.0f, 240.0f, 1.0f))},
	    {"demo_music_normal.wav", wav(pattern({am, f, c, g}, 1, 0.02f))},
	    {"demo_music_battle.wav", wav(pattern({dm, am, e, am}, 4, 0.06f))},
	    {"demo_music_ally.wav", wav(pattern({c, g, am, g}, 2, 0.05f))},
	    {"demo_music_enemy.wav", wav(pattern({e, dm, e, am}, 2, 0.08f))},
	    {"demo_music_end.wav", wav(pattern({f, g, c, c}, 1, 0.03f))},
	};
}

} // namespace demo_sounds
