#pragma once

namespace engine {

// Gives SQLite an allocator that keeps freed blocks for reuse (in size
// classes a quarter of a power of two apart) instead of returning them to
// the C heap: the store's commit, made every few frames while grass is laid,
// then allocates nothing once its blocks exist. Blocks over about 1.75 MiB
// go to the C heap directly. Runs before main (and when the store opens):
// it must come before SQLite's first use in the process; a call after
// SQLite has started changes nothing. Returns whether the allocator is the
// one in use.
bool InstallSqliteMemory();

}  // namespace engine
