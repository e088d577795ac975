#pragma once

namespace eng {

/// Takes the lock that keeps one running game the store's only writer, without waiting.
/// fd is the open lock file beside the store. Returns 0 when this game holds the lock,
/// EWOULDBLOCK when another running game does, or the errno of a failure.
int lockStoreFile(int fd);

}  // namespace eng
