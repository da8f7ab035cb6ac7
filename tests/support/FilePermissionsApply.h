#pragma once

namespace testsupport {

// While it lives, file permissions bind the calling thread even when the tests run as root, as CI
// runs them: the superuser's overrides of permission checks (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
// CAP_FOWNER) leave the thread's effective capabilities and come back when the object goes.
// Capabilities belong to a thread: threads started from this one meanwhile inherit the reduced set,
// threads started before keep theirs. A child process started through exec gets them back, so a
// test that runs a program holds it to permissions in the forked child itself. Throws
// std::runtime_error when the capabilities cannot be read or set.
class FilePermissionsApply
{
public:
    FilePermissionsApply();
    ~FilePermissionsApply();
    FilePermissionsApply(const FilePermissionsApply&) = delete;
    FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

private:
    unsigned m_effective[2] = {};
};

} // namespace testsupport
