#include "vsdx/package/SaveFile.h"

#include "visio/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vsdx {

namespace {

constexpr std::string_view LeftoverMark = ".ossiline-";
constexpr std::string_view LeftoverEnd = ".tmp";

// ".<name>.ossiline-<process id>-<n>.tmp" beside path.
std::string temporaryNameFor(const std::string& folder, const std::string& name)
{
    static unsigned counter = 0;
    return folder + "/." + name + std::string(LeftoverMark) + std::to_string(::getpid()) + "-"
           + std::to_string(++counter) + std::string(LeftoverEnd);
}

// The process id a leftover's name carries, or 0 when the name is not one of ours for name.
pid_t leftoverProcess(std::string_view entry, const std::string& name)
{
    const std::string prefix = "." + name + std::string(LeftoverMark);
    if (!entry.starts_with(prefix) || !entry.ends_with(LeftoverEnd)) {
        return 0;
    }
    const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - LeftoverEnd.size());
    pid_t process = 0;
    size_t at = 0;
    for (; at < middle.size() && middle[at] >= '0' && middle[at] <= '9' && process < 100000000; ++at) {
        process = process * 10 + (middle[at] - '0');
    }
    return at > 0 && (at == middle.size() || middle[at] == '-') ? process : 0;
}

} // namespace

SaveFile::SaveFile(std::string path)
    : m_path(std::move(path))
{
    const std::filesystem::path target(m_path);
    m_folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    removeLeftovers();
#ifdef O_TMPFILE
    m_descriptor = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (m_descriptor < 0) {
        // File systems without unnamed files get a named one, which the next save cleans up should
        // this process die before it is renamed.
        m_temporaryName = temporaryNameFor(m_folder, target.filename().string());
        m_descriptor = ::open(m_temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0) {
            m_temporaryName.clear();
            fail(std::strerror(errno));
        }
    }
}

SaveFile::~SaveFile()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    if (!m_committed && !m_temporaryName.empty()) {
        ::unlink(m_temporaryName.c_str());
    }
}

void SaveFile::fail(std::string_view what) const
{
    throw visio::Error(visio::ErrorKind::WriteFailed, "Cannot write " + m_path + ": " + std::string(what));
}

void SaveFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(m_descriptor, bytes.data(), bytes.size(), static_cast<off_t>(m_position));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        m_position += static_cast<std::uint64_t>(written);
        m_size = std::max(m_size, m_position);
    }
}

void SaveFile::commit()
{
    struct stat existing;
    if (::stat(m_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(m_descriptor, existing.st_mode & 07777);
    }
    if (::fsync(m_descriptor) != 0) {
        fail(std::strerror(errno));
    }
    if (m_temporaryName.empty()) {
        // An unnamed file gets its name only now, complete and on disk; the rename follows at once.
        const std::string name = temporaryNameFor(m_folder, std::filesystem::path(m_path).filename().string());
        const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            fail(std::strerror(errno));
        }
        m_temporaryName = name;
    }
    if (std::rename(m_temporaryName.c_str(), m_path.c_str()) != 0) {
        fail(std::strerror(errno));
    }
    m_committed = true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void SaveFile::checkFolder(const std::string& path)
{
    const SaveFile probe(path);
    // A folder in the file's place takes no file renamed over it.
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        probe.fail(std::strerror(EISDIR));
    }
}

void SaveFile::removeLeftovers() const
{
    const std::string name = std::filesystem::path(m_path).filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const pid_t process = leftoverProcess(entry.path().filename().string(), name);
        // Only files of processes that are gone: another save of the same file may be under way.
        if (process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

} // namespace vsdx
