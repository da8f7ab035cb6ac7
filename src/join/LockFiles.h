#pragma once

class QLockFile;

namespace join {

// Takes lock without waiting. Only a dead owner makes a lock stale, never its age: a long join must
// not lose its lock to a timer. A lock file that names no owner is taken over too, once no process
// holds it open: a process killed between creating the file and writing its id into it leaves such
// a file, which QLockFile alone never counts as stale. True when the lock was taken; otherwise
// lock.error() says why. Never throws.
bool takeLockFile(QLockFile& lock);

} // namespace join
