#include "engine/platform/Platform.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

#ifndef __EMSCRIPTEN__

bool HasThreads() { return true; }

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {}
    done();
}

bool FramesOutliveTheCall() { return false; }
bool FilesNeedPersisting() { return false; }
void PersistFiles() {}
void OnPageHidden(std::function<void()>) {}
void ReportExit(int) {}

#else

namespace {

std::function<bool()> frameCallback;
std::function<void()> doneCallback;
std::function<void()> hiddenCallback;

void OneFrame() {
    if (frameCallback()) return;
    emscripten_cancel_main_loop();
    // Moved out first: done() may schedule frames again.
    std::function<void()> done = std::move(doneCallback);
    frameCallback = nullptr;
    if (done) done();
}

}  // namespace

// The page's script (web/verdant.js) owns the file syncing and the
// page's events; these reach it through Module.
EM_JS(void, VerdantPersistFiles, (), { Module.verdantPersist(); });
EM_JS(void, VerdantWatchHidden, (), { Module.verdantWatchHidden(); });
EM_JS(void, VerdantReportExit, (int code), { Module.verdantExited(code); });

bool HasThreads() { return false; }

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    frameCallback = std::move(frame);
    doneCallback = std::move(done);
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop(OneFrame, 0, 0);
}

bool FramesOutliveTheCall() { return true; }
bool FilesNeedPersisting() { return true; }
void PersistFiles() { VerdantPersistFiles(); }

void OnPageHidden(std::function<void()> hidden) {
    hiddenCallback = std::move(hidden);
    VerdantWatchHidden();
}

void ReportExit(int code) { VerdantReportExit(code); }

#endif

}  // namespace engine::platform

#ifdef __EMSCRIPTEN__
// Called by the page's script when the page is hidden or left.
extern "C" EMSCRIPTEN_KEEPALIVE void verdant_page_hidden() {
    if (engine::platform::hiddenCallback) engine::platform::hiddenCallback();
}
#endif
