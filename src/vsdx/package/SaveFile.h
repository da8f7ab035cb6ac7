#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vsdx {

// Writes a file all at once or not at all, as QSaveFile does: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target, so the target is either
// the old file or the complete new one, even when the process is killed or the machine stops. Where
// the file system allows, the temporary file has no name until it is complete, so a killed process
// leaves nothing behind; otherwise it is named ".<name>.ossiline-<process id>.tmp", and the next save
// of the same file removes those whose process is gone.
class SaveFile
{
public:
    // Opens the temporary file for path. Throws visio::Error naming path when the folder takes no
    // new file.
    explicit SaveFile(std::string path);
    // Removes the temporary file unless commit() succeeded.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Writes bytes at the current position and moves past them. Throws visio::Error naming the file
    // when the write fails (a full disk, a file size limit).
    void write(std::string_view bytes);
    // The current position, and the size written so far (the end of what was written).
    std::uint64_t position() const { return m_position; }
    std::uint64_t size() const { return m_size; }
    // Moves the position (a zip writer goes back to complete an entry's header).
    void seek(std::uint64_t position) { m_position = position; }
    // Flushes the file to disk and renames it over path, keeping an existing file's permissions.
    // Throws visio::Error naming the file when that fails; path is then unchanged.
    void commit();

    // Throws visio::Error, as a save would, when the folder of path takes no new file or a folder
    // stands at path; creates nothing that stays.
    static void checkFolder(const std::string& path);

private:
    [[noreturn]] void fail(std::string_view what) const;
    void removeLeftovers() const;

    std::string m_path;
    std::string m_folder;
    std::string m_temporaryName; // "" while the file has no name
    int m_descriptor = -1;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
    bool m_committed = false;
};

} // namespace vsdx
