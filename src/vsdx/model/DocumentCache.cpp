#include "vsdx/model/DocumentCache.h"

#include "visio/Error.h"
#include "vsdx/drawing/Drawing.h"

#include <filesystem>

namespace vsdx {

std::string DocumentCache::identity(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return path;
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal().string() : canonical.string();
}

void DocumentCache::begin(KeepAlive keepAlive)
{
    m_held.clear();
    m_running = true;
    ++m_run;
    m_keepAlive = std::move(keepAlive);
}

void DocumentCache::finish()
{
    if (!m_running) {
        return;
    }
    std::string failures;
    const auto fail = [&](const std::string& reason) { failures += (failures.empty() ? "" : "\n") + reason; };
    for (auto& [key, held] : m_held) {
        if (held.isLost || (held.isEdited && !held.isWritten)) {
            fail("Cannot write " + held.path
                 + ": the drawing saved to it was changed and the changes were dropped before it could be written");
        } else if (!held.isWritten) {
            try {
                writeNow(held);
            } catch (const visio::Error& error) {
                // The file is written once, at the end: none of what this run joined reached it.
                fail(std::string(error.what()) + ". Nothing of this run was written to it; the file is as it was before.");
            }
        }
    }
    m_held.clear();
    m_running = false;
    m_keepAlive = {};
    if (!failures.empty()) {
        throw visio::Error(visio::ErrorKind::WriteFailed, failures);
    }
}

std::shared_ptr<Drawing> DocumentCache::open(const std::string& key)
{
    if (!m_running) {
        return {};
    }
    const auto found = m_held.find(key);
    if (found == m_held.end()) {
        return {};
    }
    Held& held = found->second;
    if (held.isLost) {
        throw visio::Error("Cannot open " + held.path
                           + ": the drawing saved to it in this run was changed and the changes were dropped");
    }
    if (held.isOpen) {
        throw visio::Error("Cannot open " + held.path + ": it is open in another instance");
    }
    held.isOpen = true;
    held.isEdited = false;
    return held.drawing;
}

void DocumentCache::noteSaved(const std::string& key, const std::string& path, std::shared_ptr<Drawing> drawing)
{
    if (m_running) {
        m_held[key] = Held{std::move(drawing), path, true, false, false, false};
    }
}

DocumentCache::Held* DocumentCache::find(const std::string& key, const Drawing& drawing)
{
    if (!m_running) {
        return nullptr;
    }
    const auto found = m_held.find(key);
    return found != m_held.end() && found->second.drawing.get() == &drawing ? &found->second : nullptr;
}

void DocumentCache::writeNow(Held& held)
{
    held.drawing->write(held.path);
    held.isWritten = true;
}

void DocumentCache::beforeEdit(const std::string& key, const Drawing& drawing, bool savesOnClose)
{
    Held* held = find(key, drawing);
    if (!held || held->isEdited) {
        return;
    }
    if (!held->isWritten && !savesOnClose) {
        writeNow(*held);
    }
    held->isEdited = true;
}

void DocumentCache::noteSavedElsewhere(const std::string& key, const Drawing& drawing)
{
    Held* held = find(key, drawing);
    if (!held) {
        return;
    }
    if (!held->isWritten && !held->isEdited) {
        // The drawing goes on under another file; this file's last save is written as it is now.
        writeNow(*held);
    }
    forget(key, *held);
}

void DocumentCache::noteClosed(const std::string& key, const Drawing& drawing)
{
    Held* held = find(key, drawing);
    if (!held) {
        return;
    }
    if (!held->isEdited) {
        held->isOpen = false;
        try {
            held->drawing->packPagesAndMasters();
        } catch (const std::exception&) {
            // Settling only saves memory (it fails when it cannot start its thread or compress): the
            // parts stay parsed and are written from that. This runs as a document closes, in a
            // destructor, where nothing may be thrown.
        }
        return;
    }
    forget(key, *held);
}

void DocumentCache::forget(const std::string& key, Held& held)
{
    // A drawing whose last save was never written stays known as lost, so the run can report it.
    if (!held.isWritten) {
        held.drawing.reset();
        held.isOpen = false;
        held.isLost = true;
        return;
    }
    m_held.erase(key);
}

} // namespace vsdx
