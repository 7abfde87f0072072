/*
 * Connects a text filter chain between a graph's buffer source and sink and configures the graph,
 * turning any refusal into MediaError.
 */
#include "media/filter_chain.h"

extern "C" {
#include <libavutil/mem.h>
}

#include "media/av_error.h"
#include "media/ff_ptr.h"

namespace media {

void LinkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink,
                     const std::string& chain, const std::string& what) {
    FilterInOutPtr outputs(avfilter_inout_alloc());
    FilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs) {
        throw MediaError("out of memory");
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    // The parser takes the lists over and may hand back what it did not use.
    AVFilterInOut* inRaw = inputs.release();
    AVFilterInOut* outRaw = outputs.release();
    const int parsed = avfilter_graph_parse_ptr(graph, chain.c_str(), &inRaw, &outRaw, nullptr);
    avfilter_inout_free(&inRaw);
    avfilter_inout_free(&outRaw);
    Check(parsed, what + " \"" + chain + "\"");
    // Configuration runs only once the parse has succeeded, and checks the whole linked graph.
    Check(avfilter_graph_config(graph, nullptr), what);
}

}  // namespace media
