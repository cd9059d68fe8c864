#pragma once

namespace halvern {

// Lowers the calling thread below the screen's thread, so long background work (reading a
// million patients) gives way whenever the screen has something to do. QThread's own
// priorities change nothing under Linux's default scheduler; a thread's nice value does.
void lowerCurrentThreadPriority();

} // namespace halvern
