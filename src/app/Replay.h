#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/InputState.h"

namespace engine {
class SettingsStore;
}

// A recording of a run: what it started from (seed, screen, scene, level and
// every stored setting) and, frame by frame, the frame's duration and every
// call that fed the input state (the platform's events and the autoplay
// driver's finger alike). Played back headless it gives the same game, as
// the game is a function of these.
//
// The file, little-endian:
//   "VERDANTREC" version:u8
//   seed:u64 width:i32 height:i32 scene:i32 level:i32 (-1: the saved one)
//   settings:u32 { type:u8 (0 text, 1 integer) key:str value:(str | i32) }
//   frames until the end of the file: { seconds:f32 feeds:varint { feed } }
// where str is u32 length + bytes and a feed is kind:u8 then, by kind, its
// code (zigzag varint), position (2 x f32) and value (f32). A screen size
// change is the kind kResize with the width and height as its position.
// A run that was killed leaves its last frame cut: a reader stops at the
// last whole frame.
struct RecordingHeader {
    uint64_t seed = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scene = 0;
    int32_t level = -1;
    struct Setting {
        std::string key;
        std::variant<std::string, int> value;
    };
    std::vector<Setting> settings;
};

// A feed kind of the file only: the screen changed size.
constexpr uint8_t kResizeFeed = 255;

struct RecordedFrame {
    float seconds = 0.0f;
    std::vector<engine::InputFeed> feeds;  // kind kResizeFeed: position is the new size
};

// Writes a recording as the run goes: the header at once, then a frame at
// the end of each. Feeds arrive from the input state it observes.
class InputRecorder final : public engine::InputFeedObserver {
public:
    static engine::Result<InputRecorder> Create(const std::filesystem::path& file, const RecordingHeader& header);
    InputRecorder(InputRecorder&& other) noexcept;
    InputRecorder& operator=(InputRecorder&&) = delete;
    ~InputRecorder() override;

    void OnFeed(const engine::InputFeed& feed) override;
    void Resized(int width, int height);
    // Writes the frame's feeds with its duration; the stream is flushed, so a
    // kill loses at most the frame it cut.
    void EndFrame(float seconds);
    int64_t FramesWritten() const { return frames; }

    // The stored settings a run starts from, as a header lists them.
    static std::vector<RecordingHeader::Setting> Snapshot(const engine::SettingsStore& store);

private:
    explicit InputRecorder(std::FILE* file);
    std::FILE* file = nullptr;
    std::vector<engine::InputFeed> pending;
    int64_t frames = 0;
};

// A whole recording read back.
struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    // Set when the file ended inside a frame (a killed run): the frames
    // before it are all there.
    bool cut = false;
};

// Reads a recording; an error names the file and what is wrong with it.
engine::Result<Recording> ReadRecording(const std::filesystem::path& file);
