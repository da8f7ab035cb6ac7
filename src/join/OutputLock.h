#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace join {

// One join per output file at a time. The lock is a file in the user's runtime folder named after
// the output's path (its folder resolved, so two spellings of one folder meet), never a file beside
// the output: the output folder may be read-only, and the user's folders stay as they were. A
// process that ends, even by a crash, leaves no lock that others would see (QLockFile checks the
// owner's process id).
class OutputLock
{
public:
    // Tries to take the lock for outputPath; isHeld() says whether it was taken.
    explicit OutputLock(const QString& outputPath);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    bool isHeld() const { return m_lock != nullptr; }

    // The lock file for outputPath.
    static QString lockPathFor(const QString& outputPath);

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Says that another join is writing outputPath.
QString outputBusyMessage(const QString& outputPath);

} // namespace join
