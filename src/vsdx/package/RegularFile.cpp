/*
 * Opens a path read-only without blocking and refuses anything but a regular file. It then returns
 * the descriptor to blocking mode and records the size. read() fetches ranges with pread, and
 * release() hands the descriptor to another owner.
 */
#include "vsdx/package/RegularFile.h"

#include "visio/Error.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vsdx {

namespace {

// Names the kind of a non-regular file for the error message; a mode that matches no test gives "a
// special file".
std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a fifo";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "a special file";
}

} // namespace

RegularFile::RegularFile(const std::string& path)
    : m_path(path)
{
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_descriptor < 0) {
        throw visio::Error(visio::ErrorKind::UnreadableFile, path + " cannot be opened for reading: " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        // The descriptor is closed here because a constructor that throws gets no destructor call.
        const std::string kind = kindOf(status.st_mode);
        ::close(m_descriptor);
        m_descriptor = -1;
        throw visio::Error(visio::ErrorKind::UnreadableFile, path + " is " + kind + ", not a regular file; only regular files are read as drawings");
    }
    // Reads of a regular file never wait; blocking mode is what libzip's stdio reads expect.
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags >= 0) {
        ::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

int RegularFile::release()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

// pread uses no shared file position, so a read at any offset needs no seek. A call interrupted by
// a signal is retried. A zero return means end of file, and the string is cut to what arrived:
// asking for 100 bytes 40 bytes before the end returns 40.
std::string RegularFile::read(std::uint64_t offset, std::size_t size) const
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(m_descriptor, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw visio::Error(visio::ErrorKind::UnreadableFile, m_path + " cannot be read: " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace vsdx
