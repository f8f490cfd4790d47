#pragma once

// Hands memory the allocator keeps after a burst of work back to the system.
// Does nothing where the C library offers no such control.
namespace MemoryRelease {

// Caps the allocator's arenas. Each thread that allocates otherwise may get an
// arena of its own, and every arena keeps the peak of what its thread once
// held: the import's parser threads would leave tens of megabytes each.
// Call once, first thing in main.
void limitArenas();

// Returns the free pages of every arena to the system: after an import or an
// index fill, whose transient memory would otherwise stay resident.
void trim();

} // namespace MemoryRelease
