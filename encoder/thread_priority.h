// Scheduling hint for pipeline threads.
#pragma once

namespace encoder {

// Lets the calling thread, and the threads it starts afterwards (a decoder's workers),
// yield to the pipeline's other threads when both want a core. Meant for a stage that is not
// the narrowest one: running ahead, it would only fill a queue while the stage that sets the
// pace waits for a core. Does nothing where the platform has no per-thread priority.
void YieldToOtherStages();

}  // namespace encoder
