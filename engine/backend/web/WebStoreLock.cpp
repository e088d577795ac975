#include "engine/backend/StoreLock.h"

#include <cerrno>
#include <cstdlib>

namespace eng {

// In the browser flock always succeeds: each tab has its own copy of the file system over one
// IndexedDB, so two tabs would both save and the last to sync would win. The page asks the
// browser's lock manager for the store before the game starts and tells us here if another tab
// already holds it.
int lockStoreFile(int) {
    const char* held = std::getenv("TAVRO_STORE_IN_USE");
    return held && held[0] == '1' ? EWOULDBLOCK : 0;
}

}  // namespace eng
