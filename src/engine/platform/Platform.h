#pragma once

#include <functional>

namespace engine::platform {

// What differs between a desktop process and a browser page. Only this
// folder and the app layer look at which one the game runs on.

// Whether work can run on threads of its own. A browser page without
// cross-origin isolation has none: what would run beside the main thread
// runs on it.
[[nodiscard]] bool HasThreads();

// Calls frame() once per frame until it returns false, then done().
// On the desktop it returns after done(); in a browser page it returns at
// once and the page's animation frames call frame(), so each frame hands
// control back to the browser. Whatever the callbacks use must then outlive
// the call.
void RunFrames(std::function<bool()> frame, std::function<void()> done);

// Whether RunFrames() returns before the frames have run.
[[nodiscard]] bool FramesOutliveTheCall();

// Whether files written are kept only once PersistFiles() has run (a
// browser keeps them in IndexedDB; a desktop's file system keeps them).
[[nodiscard]] bool FilesNeedPersisting();

// Starts copying every changed file to where the platform keeps them; in a
// browser the copy ends later, in one IndexedDB transaction (a commit is
// durable once it ends). A call while a copy runs makes one more copy after
// it. Nothing on the desktop.
void PersistFiles();

// Calls `hidden` when the page is hidden or left (switching tabs, closing
// it), the last moment a browser page is sure to run. Nothing on the
// desktop, where the window's focus and signals say the same.
void OnPageHidden(std::function<void()> hidden);

// Tells the page the game has ended with this exit code (nothing on the
// desktop, where the process's exit code says it).
void ReportExit(int code);

}  // namespace engine::platform
