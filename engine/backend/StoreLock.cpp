#include "engine/backend/StoreLock.h"

#include <cerrno>

#include <sys/file.h>

namespace eng {

// An advisory lock held until the descriptor closes, so a crashed game never keeps it.
int lockStoreFile(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

}  // namespace eng
