// Scheduling hint for pipeline threads.
#pragma once

namespace encoder {

// Lets the calling thread, and the threads it starts afterwards (a decoder's workers),
// yield to the encoder when both want a core: the encoder is the pipeline's narrowest
// stage, and a decoder that runs ahead only fills a queue. Does nothing where the
// platform has no per-thread priority.
void YieldToEncoder();

}  // namespace encoder
