#pragma once

#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
}

namespace media {

// Parses chain (filters joined by commas) between a graph's buffer source
// and its sink, then configures the graph. Throws MediaError naming what
// the chain was for when libavfilter refuses it.
void LinkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink,
                     const std::string& chain, const std::string& what);

}  // namespace media
