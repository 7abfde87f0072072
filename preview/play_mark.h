#pragma once

// What the Status column shows of a preview on its row.
enum class PlayMark { None, Playing, Paused };
