// The two design areas of the table, by the background type the launch chooses (and the
// backgrounds' file numbers): 320 x 568 points and 320 x 480 points. Plain C++: the board, the
// drawn table, the screens and the manager all name it.
#pragma once

#include <cstdint>

enum class Layout : int8_t {
    Tall = 1,
    Short = 2,
};
