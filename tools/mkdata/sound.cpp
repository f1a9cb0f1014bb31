// Music: a small text score turned into a standard MIDI file.
// Sound: the explosion, synthesised into a 16-bit PCM WAV.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/mkdata/common.h"

namespace mkdata {

namespace {

// Two separate builders each read a text source, assemble a complete binary file in memory and
// hand it to WriteFile as their last step. BuildMusic first parses all lines into parts, patterns
// and a song list, then walks the song to produce events at absolute ticks, sorts them, and only
// then encodes them as time differences. BuildSound overlays settings on defaults, synthesises
// samples as doubles, measures the loudest, and scales before converting to integers. Input errors
// go to Fail, and the code after those calls relies on it not returning.
constexpr int TicksPerQuarter = 96;
constexpr int TicksPerStep = TicksPerQuarter / 4;  // a step is a sixteenth note
constexpr int StepsPerBar = 16;

// Playing settings of one score part. The channel is zero-based as in MIDI status bytes, while the
// program is one-based and is lowered by one when written.
struct Part {
    int channel = 0;
    int program = 1;  // General MIDI number, 1 to 128
    int velocity = 96;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
};

// A MIDI message placed at an absolute tick from the start of the song. Absolute times let parts
// be generated one after another and merged by sorting; the delta times the format needs are
// computed afterwards.
struct Event {
    long tick;
    // 0 is a note-off, 1 a channel setup message, 2 a note-on, so at tick 0 the instruments are
    // set before the first notes sound.
    int order;  // at one tick: note-offs before anything else
    std::vector<std::uint8_t> bytes;
};

const std::map<std::string, int> DrumNotes = {
    {"kick", 36}, {"rim", 37},  {"snare", 38}, {"clap", 39},  {"hat", 42},  {"phat", 44},  {"ohat", 46},
    {"tom3", 43}, {"tom2", 47}, {"tom1", 50},  {"crash", 49}, {"ride", 51}, {"shaker", 70}};

// Turns a drum or pitch name into a MIDI note number, with middle C as c4. For example c4 gives 0
// + 12 * 5 = 60, and eb5 gives 4 - 1 + 12 * 6 = 75. `where` is only used to locate errors.
int NoteNumber(const std::string& name, const std::string& where) {
    // Drum names must be tried first: "clap" starts with a valid pitch letter and would otherwise
    // be parsed as a note with a bad octave.
    auto drum = DrumNotes.find(name);
    if (drum != DrumNotes.end()) return drum->second;
    // Semitones above C, indexed from 'a'. Octaves change at C, so a4 (69) lies above c4 (60)
    // although its letter comes first.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') Fail(where + ": bad note " + name);
    int n = base[name[0] - 'a'];
    size_t i = 1;
    // A first-letter b is the pitch and a second one the flat sign, so bb3 is 11 - 1 + 12 * 4 =
    // 58. The accidental may cross an octave boundary: cb4 becomes 59.
    if (name[i] == '#')
        n += 1, ++i;
    else if (name[i] == 'b' && i + 1 < name.size())
        n -= 1, ++i;
    const int octave = ToInt(name.substr(i), where);
    const int note = n + 12 * (octave + 1);
    if (note < 0 || note > 127) Fail(where + ": note out of range " + name);
    return note;
}

// Writes a MIDI variable-length quantity: seven bits per byte, highest group first, with the top
// bit set on all but the last byte. Groups are collected lowest first and then emitted in reverse,
// so 200 becomes 0x81 0x48. Five bytes are enough for 32 bits.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t buffer[5];
    int n = 0;
    buffer[n++] = value & 0x7F;
    while ((value >>= 7) != 0) buffer[n++] = 0x80 | (value & 0x7F);
    while (n > 0) out.push_back(buffer[--n]);
}

// MIDI chunk lengths are big-endian, unlike the little-endian fields of a WAV header.
void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back((v >> s) & 0xFF);
}

}  // namespace

// Score format:
//   tempo <quarter notes per minute>
//   part <name> channel <c> program <p> [velocity v] [volume v] [pan v] [reverb v]
//   pattern <name> <bars> ... lines "<part>: tokens" ... end
//   song <pattern> <pattern> ...
// A token is a note (c4, f#3, eb5), a drum name, a chord of them joined by
// '+', or r for a rest, with an optional ':<steps>' length in sixteenths
// (default: the previous length). '|' marks bars for the reader.
void BuildMusic(const std::string& scorePath, const std::string& midiPath) {
    const auto lines = ReadSource(scorePath);
    int tempo = 120;
    std::map<std::string, Part> parts;
    std::vector<std::string> partOrder;
    struct Pattern {
        int bars = 1;
        std::map<std::string, std::vector<std::string>> tokens;
        int line = 0;
    };
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> song;
    // Name of the pattern being read, empty outside one. It decides whether a line is parsed as
    // part tokens or as a top-level directive.
    std::string current;
    for (const auto& line : lines) {
        const std::string where = scorePath + ":" + std::to_string(line.number);
        auto w = Words(line.text);
        if (!current.empty()) {
            if (w[0] == "end") {
                current.clear();
                continue;
            }
            std::string name = w[0];
            if (name.back() != ':') Fail(where + ": expected '<part>:' or end");
            name.pop_back();
            // Parts must be declared above the patterns that use them. Pattern names in a song
            // line are looked up after parsing, so a song may precede its patterns.
            if (!parts.count(name)) Fail(where + ": unknown part " + name);
            // Tokens are appended, so a part can be spread over several lines of one pattern and
            // still plays as one continuous sequence.
            auto& list = patterns[current].tokens[name];
            for (size_t i = 1; i < w.size(); ++i)
                if (w[i] != "|") list.push_back(w[i]);
            continue;
        }
        if (w[0] == "tempo" && w.size() == 2) {
            tempo = ToInt(w[1], where);
        } else if (w[0] == "part" && w.size() >= 2 && (w.size() % 2) == 0) {
            Part p;
            for (size_t i = 2; i + 1 < w.size(); i += 2) {
                const int v = ToInt(w[i + 1], where);
                if (w[i] == "channel")
                    p.channel = v;
                else if (w[i] == "program")
                    p.program = v;
                else if (w[i] == "velocity")
                    p.velocity = v;
                else if (w[i] == "volume")
                    p.volume = v;
                else if (w[i] == "pan")
                    p.pan = v;
                else if (w[i] == "reverb")
                    p.reverb = v;
                else
                    Fail(where + ": unknown setting " + w[i]);
            }
            // The channel is later merged into the low four bits of a status byte; a larger value
            // would alter the message type.
            if (p.channel < 0 || p.channel > 15 || p.program < 1 || p.program > 128)
                Fail(where + ": channel 0-15, program 1-128");
            parts[w[1]] = p;
            partOrder.push_back(w[1]);
        } else if (w[0] == "pattern" && w.size() == 3) {
            current = w[1];
            patterns[current].bars = ToInt(w[2], where);
            patterns[current].line = line.number;
        } else if (w[0] == "song") {
            song.insert(song.end(), w.begin() + 1, w.end());
        } else {
            Fail(where + ": unexpected line " + line.text);
        }
    }
    if (!current.empty()) Fail(scorePath + ": pattern " + current + " has no end");
    if (song.empty()) Fail(scorePath + ": no song line");

    // Setup messages for each declared part come first: program change, then controllers 7
    // (volume), 10 (pan) and 91 (reverb).
    std::vector<Event> events;
    for (const auto& name : partOrder) {
        const Part& p = parts[name];
        const std::uint8_t ch = static_cast<std::uint8_t>(p.channel);
        events.push_back(
            {0, 1, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(p.program - 1)}});
        events.push_back(
            {0, 1, {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(p.volume)}});
        events.push_back(
            {0, 1, {static_cast<std::uint8_t>(0xB0 | ch), 10, static_cast<std::uint8_t>(p.pan)}});
        events.push_back(
            {0, 1, {static_cast<std::uint8_t>(0xB0 | ch), 91, static_cast<std::uint8_t>(p.reverb)}});
    }
    // Position of the current pattern in steps from the beginning of the song. All its parts start
    // here, whatever order the map yields them in.
    long start = 0;
    for (const auto& patternName : song) {
        auto it = patterns.find(patternName);
        if (it == patterns.end()) Fail(scorePath + ": song names unknown pattern " + patternName);
        const Pattern& pattern = it->second;
        const long length = static_cast<long>(pattern.bars) * StepsPerBar;
        for (const auto& [partName, tokens] : pattern.tokens) {
            const Part& p = parts[partName];
            const std::uint8_t ch = static_cast<std::uint8_t>(p.channel);
            const bool drums = p.channel == 9;
            const std::string where = scorePath + ": pattern " + patternName + " part " + partName;
            long step = 0;
            // The length carries from token to token, rests included, and returns to a quarter
            // note for each part whenever a pattern is played. "c4:2 d4 r:4 e4" therefore lasts 2
            // + 2 + 4 + 4 = 12 steps.
            int steps = 4;
            for (const auto& token : tokens) {
                std::string notes = token;
                const size_t colon = token.find(':');
                if (colon != std::string::npos) {
                    notes = token.substr(0, colon);
                    steps = ToInt(token.substr(colon + 1), where);
                    if (steps <= 0) Fail(where + ": lengths are 1 or more");
                }
                if (notes != "r") {
                    size_t from = 0;
                    // Using <= lets an empty name after a trailing '+' reach NoteNumber, which
                    // rejects it. For "c4+e4" `from` goes 0, 3, 6 and the loop ends. The notes of
                    // a chord share the same start tick because `step` advances only after the
                    // loop.
                    while (from <= notes.size()) {
                        size_t plus = notes.find('+', from);
                        if (plus == std::string::npos) plus = notes.size();
                        const int note = NoteNumber(notes.substr(from, plus - from), where);
                        // A quarter note starting at step 4 of the first pattern gets on = 96 and
                        // off = 96 + 96 - 4 = 188. On channel 9, the General MIDI drum channel,
                        // the written length only spaces the hits, and the off comes 12 ticks
                        // after the on.
                        const long on = (start + step) * TicksPerStep;
                        // Notes end just before their length so repeated notes re-strike
                        // and nothing sounds past the end of the loop.
                        const long off = drums ? on + TicksPerStep / 2 : on + steps * TicksPerStep - 4;
                        events.push_back(
                            {on,
                             2,
                             {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(note),
                              static_cast<std::uint8_t>(p.velocity)}});
                        events.push_back(
                            {off,
                             0,
                             {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(note), 0}});
                        from = plus + 1;
                    }
                }
                step += steps;
            }
            // A part that is present must fill the pattern exactly, rests included: one bar needs
            // 16 steps. A part left out of the pattern is simply silent there.
            if (step != length)
                Fail(where + ": lasts " + std::to_string(step) + " steps, the pattern " +
                     std::to_string(length));
        }
        // Advance by the declared length, so a two-bar pattern moves the next one 32 steps, or 768
        // ticks, later.
        start += length;
    }
    const long endTick = start * TicksPerStep;
    // Parts were generated one after another, so their events must be interleaved before delta
    // times can be taken. Stability keeps the generated order for equal keys, such as the setup
    // messages.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    std::vector<std::uint8_t> track;
    // Tempo as microseconds per quarter note.
    PutVarLen(track, 0);
    // The tempo meta event holds a 24-bit big-endian value: 120 gives 500000, stored as 07 A1 20.
    const std::uint32_t micro = 60000000u / static_cast<std::uint32_t>(tempo);
    track.insert(track.end(), {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micro >> 16),
                               static_cast<std::uint8_t>(micro >> 8), static_cast<std::uint8_t>(micro)});
    long last = 0;
    for (const auto& e : events) {
        // Sorting guarantees that the difference is not negative, which the unsigned conversion
        // needs. Events at the same tick get a delta of 0.
        PutVarLen(track, static_cast<std::uint32_t>(e.tick - last));
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
        last = e.tick;
    }
    // The piece ends exactly on its last bar line, so a loop keeps the beat.
    PutVarLen(track, static_cast<std::uint32_t>(endTick - last));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    PutBE32(file, 6);
    // Format 0, one track, 96 ticks per quarter note. The track is built beforehand because its
    // byte count has to precede it.
    file.insert(file.end(), {0, 0, 0, 1, static_cast<std::uint8_t>(TicksPerQuarter >> 8),
                             static_cast<std::uint8_t>(TicksPerQuarter & 0xFF)});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBE32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    WriteFile(midiPath, file);
}

// Sound source: "key value" lines (rate, seconds, thump-start, thump-end,
// noise-decay, thump-decay, gain, seed, peak). The sound is scaled so that
// its loudest sample is `peak` of full scale: it plays over the music, and
// the two together must leave headroom rather than clip.
void BuildSound(const std::string& sourcePath, const std::string& wavPath) {
    // Defaults that also serve as the list of accepted keys: a name absent here is rejected, so a
    // new setting needs an entry. A later line for the same key replaces the earlier value.
    std::map<std::string, double> v = {
        {"rate", 22050},      {"seconds", 0.9}, {"thump-start", 110}, {"thump-end", 35}, {"noise-decay", 5.5},
        {"thump-decay", 7.0}, {"gain", 0.8},    {"seed", 12345},      {"lowpass", 0.18}, {"peak", 0.5}};
    for (const auto& line : ReadSource(sourcePath)) {
        auto w = Words(line.text);
        if (w.size() != 2 || !v.count(w[0]))
            Fail(sourcePath + ":" + std::to_string(line.number) + ": unknown setting");
        v[w[0]] = std::atof(w[1].c_str());
    }
    const int rate = static_cast<int>(v["rate"]);
    const int count = static_cast<int>(rate * v["seconds"]);
    // The noise depends only on this start value, so the same source yields the same sequence of
    // random numbers on each run.
    std::uint32_t seed = static_cast<std::uint32_t>(v["seed"]);
    std::vector<double> samples;
    double low = 0, low2 = 0, phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // A linear congruential step that relies on unsigned wraparound at 32 bits. The low eight
        // bits, the least random ones, are dropped, and the remaining 0 to 16777215 is mapped to
        // -1 up to just below 1.
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
        // Two one-pole low-pass stages darken the noise into a rumble.
        const double k = v["lowpass"] * (1.0 - 0.6 * t / v["seconds"]);
        low += k * (noise - low);
        low2 += k * (low - low2);
        // The pitch drops exponentially towards thump-end. With the defaults it starts at 110 Hz
        // and is near 58 Hz after 0.1 s.
        const double freq = v["thump-end"] + (v["thump-start"] - v["thump-end"]) * std::exp(-t * 12.0);
        // The phase is accumulated because the frequency changes with every sample; computing it
        // as frequency times t would bend the pitch wrongly.
        phase += 2.0 * M_PI * freq / rate;
        // A 4 ms ramp from zero avoids a click at the start.
        const double attack = std::min(1.0, t / 0.004);
        double s = 2.6 * low2 * std::exp(-t * v["noise-decay"]) +
                   0.9 * std::sin(phase) * std::exp(-t * v["thump-decay"]);
        s *= attack * v["gain"];
        // Fade the last 20 ms to silence so the sound ends without a click.
        const double tail = (count - i) / (0.02 * rate);
        if (tail < 1.0) s *= tail;
        samples.push_back(s);
    }
    double loudest = 0;
    for (double s : samples) loudest = std::max(loudest, std::fabs(s));
    const double peak = std::max(0.0, std::min(1.0, v["peak"]));
    // The loudest sample is known only after the whole sound exists, hence the second pass. A
    // loudest value of 0.8 with peak 0.5 gives a scale of 0.625; silence or an empty sound gives 0
    // instead of a division by zero.
    const double scale = loudest > 0 ? peak / loudest : 0;
    std::vector<std::uint8_t> data;
    for (double s : samples) {
        s = std::max(-1.0, std::min(1.0, s * scale));
        // Scaling by 32767 keeps both signs within 16 bits. Going through int16_t preserves the
        // two's complement pattern of negative samples.
        PutU16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
    }
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header minus 8 is 36, plus the
    // samples.
    PutU32(file, 36 + static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(file, 16);
    // Format 1 is PCM, followed by one channel. With 2 bytes per sample the byte rate below is
    // rate * 2 and the block size 2; all of these must change together if the sample format does.
    PutU16(file, 1);
    PutU16(file, 1);
    PutU32(file, rate);
    PutU32(file, rate * 2);
    PutU16(file, 2);
    PutU16(file, 16);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutU32(file, static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    WriteFile(wavPath, file);
}

}  // namespace mkdata
