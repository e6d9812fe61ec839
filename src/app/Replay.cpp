/*
 * Writes a run's input to a compact binary file and reads it back. The file holds a header with
 * the starting state, then one record per frame: its duration, a count and that many feeds.
 * InputRecorder::Create writes the header, OnFeed and Resized gather feeds in `pending`, and
 * EndFrame writes them out as one frame. ReadRecording walks the same layout, so the two sides
 * must change together, and kVersion with them. HasCode, HasPosition and HasValue are shared by
 * both and decide which fields follow a feed's kind.
 */
#include "app/Replay.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/storage/SettingsStore.h"

namespace {

constexpr char kMagic[] = "VERDANTREC";
// Without the terminating null, so ten bytes are written and compared.
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
// Raise this whenever the layout or the three Has functions change; ReadRecording refuses any
// other number before it reads further.
constexpr uint8_t kVersion = 1;
// A key or text longer than this is no setting of ours: the file is damaged.
constexpr uint32_t kMaxText = 64u << 20;
// A frame that claims more than 65536 feeds is reported as damaged before any of them is read.
constexpr uint64_t kMaxFeedsPerFrame = 1u << 16;

using Kind = engine::InputFeed::Kind;

// A kind not listed here does carry a code, so a new kind without one must be added. The resize
// kind is compared as a number because it lies outside the enum.
bool HasCode(uint8_t kind) {
    switch (static_cast<Kind>(kind)) {
        case Kind::MoveMouse:
        case Kind::ReleaseAll:
        case Kind::GamepadConnected:
        case Kind::MouseStandsInForTouch:
            return false;
        default:
            return kind != kResizeFeed;
    }
}

// The opposite default to HasCode: a new kind has no position unless listed. The groups overlap: a
// mouse button has a code and a position, a mouse move only a position, and ReleaseAll nothing
// beyond its kind byte.
bool HasPosition(uint8_t kind) {
    switch (static_cast<Kind>(kind)) {
        case Kind::MoveMouse:
        case Kind::PressMouseButton:
        case Kind::ReleaseMouseButton:
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
            return true;
        default:
            return kind == kResizeFeed;
    }
}

bool HasValue(uint8_t kind) {
    const auto k = static_cast<Kind>(kind);
    return k == Kind::GamepadAxis || k == Kind::GamepadConnected || k == Kind::MouseStandsInForTouch;
}

// ---- writing ----

void Put(std::FILE* f, const void* bytes, size_t size) { std::fwrite(bytes, 1, size, f); }

// The argument's type sets how many bytes go into the file, which is why callers cast sizes to a
// fixed width. The reader must ask for the same type.
template <class T>
void PutLittle(std::FILE* f, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Every platform the game builds for is little-endian.
    Put(f, &value, sizeof value);
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02. Zero
// still takes one byte, and 64 bits need at most ten, the size of the array.
void PutVarint(std::FILE* f, uint64_t value) {
    std::array<uint8_t, 10> bytes{};
    size_t n = 0;
    do {
        uint8_t b = value & 0x7F;
        value >>= 7;
        if (value) b |= 0x80;
        bytes[n++] = b;
    } while (value);
    Put(f, bytes.data(), n);
}

// Moves the sign into the lowest bit, so a small code that is not negative stays short as a
// varint: 3 becomes 6, one byte.
uint64_t ZigZag(int32_t v) { return (static_cast<uint64_t>(static_cast<uint32_t>(v)) << 1) ^ (v < 0 ? ~0ull : 0ull); }
// The cast keeps the low 32 bits, and that brings negative values back: ZigZag(-1) is
// 0xFFFFFFFE00000001, and the low half of the result here is 0xFFFFFFFF, which is -1.
int32_t UnZigZag(uint64_t v) { return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1)); }

// The length goes first and no terminator follows, so a text may hold any byte, nulls included.
void PutText(std::FILE* f, const std::string& text) {
    PutLittle(f, static_cast<uint32_t>(text.size()));
    Put(f, text.data(), text.size());
}

// ---- reading ----

class Reader {
public:
    // Each read checks what is left before it moves `at`, so `at` never passes the end and the
    // subtraction data.size() - at cannot wrap.
    explicit Reader(std::string bytes) : data(std::move(bytes)) {}
    bool AtEnd() const { return at >= data.size(); }
    size_t Offset() const { return at; }

    bool Bytes(void* out, size_t size) {
        if (data.size() - at < size) return false;
        std::memcpy(out, data.data() + at, size);
        at += size;
        return true;
    }
    template <class T>
    bool Little(T& out) {
        return Bytes(&out, sizeof out);
    }
    // Undoes PutVarint: AC 02 gives 44 + (2 << 7) = 300. False when the data ends early or when a
    // tenth byte still announces another.
    bool Varint(uint64_t& out) {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!Little(b)) return false;
            out |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // The length is checked against the remaining bytes before anything is copied, so a damaged
    // length cannot cause a huge allocation.
    bool Text(std::string& out) {
        uint32_t size = 0;
        if (!Little(size) || size > kMaxText || data.size() - at < size) return false;
        out.assign(data, at, size);
        at += size;
        return true;
    }

private:
    std::string data;
    size_t at = 0;
};

}  // namespace

// Takes over the open file and closes it in the destructor. The reserve saves early reallocations,
// and clearing `pending` after each frame keeps its capacity.
InputRecorder::InputRecorder(std::FILE* file) : file(file) { pending.reserve(1024); }

// The source gives up its file, so only one of the two objects closes it. Create relies on this
// when it hands the recorder out by value; a moved-from recorder must not record any more.
InputRecorder::InputRecorder(InputRecorder&& other) noexcept
    : file(std::exchange(other.file, nullptr)), pending(std::move(other.pending)), frames(other.frames) {}

InputRecorder::~InputRecorder() {
    if (file) std::fclose(file);
}

engine::Result<InputRecorder> InputRecorder::Create(const std::filesystem::path& path, const RecordingHeader& header) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return engine::Result<InputRecorder>::Fail("cannot write the recording " + path.string() + ": " +
                                                   std::strerror(errno));
    Put(f, kMagic, kMagicSize);
    PutLittle(f, kVersion);
    PutLittle(f, header.seed);
    PutLittle(f, header.width);
    PutLittle(f, header.height);
    PutLittle(f, header.scene);
    PutLittle(f, header.level);
    PutLittle(f, static_cast<uint32_t>(header.settings.size()));
    for (const RecordingHeader::Setting& setting : header.settings) {
        const bool text = std::holds_alternative<std::string>(setting.value);
        // The type byte, 0 for text and 1 for an integer, comes before the key because the reader
        // needs it to know how to read the value.
        PutLittle(f, static_cast<uint8_t>(text ? 0 : 1));
        PutText(f, setting.key);
        if (text)
            PutText(f, std::get<std::string>(setting.value));
        else
            PutLittle(f, static_cast<int32_t>(std::get<int>(setting.value)));
    }
    // Hands the header to the system at once, so it survives a run that ends before its first
    // frame.
    std::fflush(f);
    return engine::Result<InputRecorder>::Ok(InputRecorder(f));
}

std::vector<RecordingHeader::Setting> InputRecorder::Snapshot(const engine::SettingsStore& store) {
    std::vector<RecordingHeader::Setting> settings;
    for (const std::string& key : store.KeysStartingWith("")) {
        // A value the store cannot read is not one the game starts from.
        if (!store.HasKey(key)) continue;
        // A text reads as GetInt's default, whichever it is.
        const bool integer = store.GetInt(key, 1) == store.GetInt(key, 2);
        // The two defaults tell the types apart: a stored 7 reads as 7 both times, while a text
        // reads as 1 and then 2. A single default would not do, since a stored integer could equal
        // it.
        if (integer)
            settings.push_back({key, store.GetInt(key)});
        else
            settings.push_back({key, store.GetString(key)});
    }
    return settings;
}

void InputRecorder::OnFeed(const engine::InputFeed& feed) { pending.push_back(feed); }

// Queued among the feeds, so a resize keeps its place between the inputs around it. The size
// travels in the position as floats, which are exact for whole numbers this small.
void InputRecorder::Resized(int width, int height) {
    engine::InputFeed resize;
    resize.kind = static_cast<Kind>(kResizeFeed);
    resize.position = {static_cast<float>(width), static_cast<float>(height)};
    pending.push_back(resize);
}

// Call once per frame, after its feeds have arrived; later ones go into the next frame. A frame
// without input is still written, as five bytes: four for the duration and one for the zero count.
void InputRecorder::EndFrame(float seconds) {
    PutLittle(file, seconds);
    PutVarint(file, pending.size());
    for (const engine::InputFeed& feed : pending) {
        const auto kind = static_cast<uint8_t>(feed.kind);
        PutLittle(file, kind);
        if (HasCode(kind)) PutVarint(file, ZigZag(feed.code));
        if (HasPosition(kind)) {
            PutLittle(file, feed.position.x);
            PutLittle(file, feed.position.y);
        }
        if (HasValue(kind)) PutLittle(file, feed.value);
    }
    pending.clear();
    // Flushed every frame so that a run that crashes leaves its finished frames behind.
    // ReadRecording copes with a last frame that was only partly written.
    std::fflush(file);
    ++frames;
}

// A bad header or an impossible value fails the whole read, but a frame that breaks off keeps the
// frames before it and sets `cut`.
engine::Result<Recording> ReadRecording(const std::filesystem::path& path) {
    using R = engine::Result<Recording>;
    std::ifstream in(path, std::ios::binary);
    if (!in) return R::Fail("cannot read the recording " + path.string() + ": " + std::strerror(errno));
    Reader reader(std::string(std::istreambuf_iterator<char>(in), {}));
    const auto bad = [&](const std::string& what) {
        return R::Fail("the recording " + path.string() + " is damaged at byte " + std::to_string(reader.Offset()) +
                       ": " + what);
    };

    std::array<char, kMagicSize> magic{};
    uint8_t version = 0;
    if (!reader.Bytes(magic.data(), magic.size()) || std::memcmp(magic.data(), kMagic, kMagicSize) != 0)
        return R::Fail("the file " + path.string() + " is not a recording of the game (made with --record)");
    if (!reader.Little(version) || version != kVersion)
        return R::Fail("the recording " + path.string() + " has format version " + std::to_string(version) +
                       "; this game reads version " + std::to_string(kVersion));
    Recording recording;
    RecordingHeader& h = recording.header;
    uint32_t settings = 0;
    if (!reader.Little(h.seed) || !reader.Little(h.width) || !reader.Little(h.height) || !reader.Little(h.scene) ||
        !reader.Little(h.level) || !reader.Little(settings))
        return bad("the header is cut short");
    // -1 is the lowest level accepted, while a scene must be 0 or more.
    if (h.width < 1 || h.height < 1 || h.width > 16384 || h.height > 16384 || h.scene < 0 || h.level < -1)
        return bad("the header's screen, scene or level is out of range");
    // No memory is reserved from the count, so a damaged one simply fails at the first setting
    // that cannot be read.
    for (uint32_t i = 0; i < settings; ++i) {
        uint8_t type = 0;
        RecordingHeader::Setting setting;
        if (!reader.Little(type) || type > 1 || !reader.Text(setting.key)) return bad("a stored setting is unreadable");
        if (type == 0) {
            std::string text;
            if (!reader.Text(text)) return bad("the text of setting \"" + setting.key + "\" is unreadable");
            setting.value = std::move(text);
        } else {
            int32_t number = 0;
            if (!reader.Little(number)) return bad("the integer of setting \"" + setting.key + "\" is unreadable");
            setting.value = number;
        }
        h.settings.push_back(std::move(setting));
    }

    // Running out of data exactly between two frames is the normal end, and `cut` is then left
    // alone.
    while (!reader.AtEnd()) {
        RecordedFrame frame;
        uint64_t count = 0;
        bool whole = reader.Little(frame.seconds) && reader.Varint(count);
        // The finite test also stops NaN, which would slip past the comparison with zero. A
        // duration of exactly 0 is allowed.
        if (whole && (count > kMaxFeedsPerFrame || !std::isfinite(frame.seconds) || frame.seconds < 0.0f))
            return bad("frame " + std::to_string(recording.frames.size()) + " has an impossible duration or size");
        for (uint64_t i = 0; whole && i < count; ++i) {
            uint8_t kind = 0;
            engine::InputFeed feed;
            whole = reader.Little(kind);
            if (!whole) break;
            // The kind decides how many bytes follow, so an unknown one cannot be skipped, and
            // reading on would take its fields for other data.
            if (kind >= static_cast<uint8_t>(Kind::Count) && kind != kResizeFeed)
                return bad("frame " + std::to_string(recording.frames.size()) + " has an unknown input kind " +
                           std::to_string(kind));
            feed.kind = static_cast<Kind>(kind);
            uint64_t code = 0;
            // Code, position, value: the same order as in EndFrame. Once a read fails, `whole` is
            // false and the later ones are not tried. Without a code in the file, `code` stays 0
            // and decodes to 0.
            if (HasCode(kind)) whole = whole && reader.Varint(code);
            feed.code = UnZigZag(code);
            if (HasPosition(kind)) whole = whole && reader.Little(feed.position.x) && reader.Little(feed.position.y);
            if (HasValue(kind)) whole = whole && reader.Little(feed.value);
            frame.feeds.push_back(feed);
        }
        // The broken frame is dropped as a whole, so a replay never gets a frame with only part of
        // its input.
        if (!whole) {
            recording.cut = true;
            break;
        }
        recording.frames.push_back(std::move(frame));
    }
    return R::Ok(std::move(recording));
}
