#include "tests/gui/support/recording_seams.h"
