#include "support/FilePermissionsApply.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

    // The kernel's capability sets of the calling thread, 64 bits each in two words.
    struct Capabilities
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    };

    // glibc wraps neither call; libcap would be a dependency for two system calls.
    Capabilities currentCapabilities()
    {
        Capabilities capabilities;
        if (::syscall(SYS_capget, &capabilities.header, capabilities.data) != 0)
            throw std::runtime_error(std::string("capget: ") + std::strerror(errno));
        return capabilities;
    }

    void setEffective(const unsigned (&effective)[2])
    {
        Capabilities capabilities = currentCapabilities();
        for (int word = 0; word < _LINUX_CAPABILITY_U32S_3; ++word)
            capabilities.data[word].effective = effective[word];
        if (::syscall(SYS_capset, &capabilities.header, capabilities.data) != 0)
            throw std::runtime_error(std::string("capset: ") + std::strerror(errno));
    }

    static_assert(_LINUX_CAPABILITY_U32S_3 == 2, "the header keeps the effective set in two words");

    constexpr int PermissionOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

} // namespace

FilePermissionsApply::FilePermissionsApply()
{
    const Capabilities before = currentCapabilities();
    unsigned reduced[2];
    for (int word = 0; word < _LINUX_CAPABILITY_U32S_3; ++word) {
        m_effective[word] = before.data[word].effective;
        reduced[word] = before.data[word].effective;
    }
    for (const int capability : PermissionOverrides)
        reduced[CAP_TO_INDEX(capability)] &= ~CAP_TO_MASK(capability);
    setEffective(reduced);
}

FilePermissionsApply::~FilePermissionsApply()
{
    // Raising an effective capability again is allowed while it is in the permitted set, which
    // dropping it from the effective set left alone.
    try {
        setEffective(m_effective);
    } catch (const std::runtime_error&) {
        // A destructor cannot report; the thread then stays bound by permissions, which only
        // makes later tests of this process stricter.
    }
}

} // namespace testsupport
