// CPU time per pipeline stage, to see which stage limits a conversion and how it would
// spread over more cores. With VC_STAGE_TIMES set to a file path, a conversion ends by
// writing to that file one line "stage NAME CPU_SECONDS" per stage (decode, filter, encode,
// audio, mux) and "instances N", the number of video encoder instances. Without the
// variable every call here does nothing.
//
// A thread's time goes to the stage whose name the thread bears (threads inherit the name
// of the thread that starts them, so a decoder's own threads count with decoding); unnamed
// threads, the main one among them, are the mux stage's.
#pragma once

namespace encoder {

enum class Stage { Decode, Filter, Encode, Audio, Mux };

// Makes the calling thread a stage's thread for the rest of its body: it takes the stage's
// name, as do the threads it starts from then on, and its CPU time is noted when this
// object goes, since a thread that has ended is no longer listed when the times are summed.
class StageThread {
  public:
    explicit StageThread(Stage stage);
    ~StageThread();
    StageThread(const StageThread&) = delete;
    StageThread& operator=(const StageThread&) = delete;
};

// The calling thread's CPU time inside the scope counts for another stage (the main thread
// encodes pictures between writing packets). Scopes nest. With kStartsThreads, the threads
// started inside the scope belong to that stage as well (the filter thread opens the
// encoders, whose own threads are the encoding stage's).
class StageScope {
  public:
    static constexpr bool kStartsThreads = true;
    explicit StageScope(Stage stage, bool startsThreads = false);
    ~StageScope();
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;

  private:
    bool active_ = false;
    Stage outer_ = Stage::Mux;
    bool renamed_ = false;
    char oldName_[16] = {};
};

void NoteVideoInstances(int count);

// Sums the threads' times and writes the file. Called once the pipeline threads have been
// joined, while the codecs and filter graphs, and so their threads, still exist.
void WriteStageTimes();

}  // namespace encoder
