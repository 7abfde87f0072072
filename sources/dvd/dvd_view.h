#pragma once

#include <cstdint>
#include <vector>

// How the list shows the discs in it: as titles, or as titles each followed
// by its chapters, and the check mark of every row as each view last left it
// (one per row of the list, 1 = checked). The job list keeps the one copy;
// the window and the disc catalogue both read it there, so the rows and the
// view they are said to be in cannot disagree.
struct DvdView {
    bool titles = true;
    std::vector<uint8_t> titleChecks;
    std::vector<uint8_t> chapterChecks;

    // The marks of the view now shown.
    std::vector<uint8_t>& Checks() { return titles ? titleChecks : chapterChecks; }
    void ForgetChecks() {
        titleChecks.clear();
        chapterChecks.clear();
    }
};
