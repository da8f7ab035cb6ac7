#pragma once

#include "vsdx/package/Package.h"

#include <map>
#include <memory>
#include <string>

namespace vsdx {

class Drawing;

// The drawings a run of work keeps in memory instead of writing them at every save. A join saves its
// growing output twice for every file it appends and opens it again, in a new instance, for the next
// one; writing and reading all of it each time made the join's cost grow with the square of its
// files. During a run a save hands the drawing to the cache, an open of the same file takes it back,
// and the file is written once, when the run ends. Owned by the engine and shared with its instances;
// drawings are keyed by the identity of their file (its absolute path with links resolved).
//
// A document opened from the cache carries the run's last save of its file. Edits to it that are
// then discarded would leave no copy of that save, so before the first such edit, in an instance
// that would not save on closing, the cache writes the file; a join's output instance answers Yes
// and never needs that.
class DocumentCache
{
public:
    bool isRunning() const { return m_running; }
    // Tells runs apart: a document still open from an earlier run holds nothing in this one.
    unsigned long long run() const { return m_run; }
    // Starts a run; keepAlive (may be empty) is called between small steps of long work until finish().
    void begin(KeepAlive keepAlive);
    // Writes every file whose last save in the run is not on disk yet, ends the run and lets every
    // drawing go. Throws visio::Error naming each file that could not be written (left as it was).
    void finish();
    // Called between small steps of long work; does nothing outside a run.
    const KeepAlive& keepAlive() const { return m_keepAlive; }

    // The key of the file at path.
    static std::string identity(const std::string& path);

    // The drawing last saved to the file at key in this run, now open in a document; nullptr when the
    // run holds none (or there is no run). Throws visio::Error when that drawing is open already, or
    // when its last save was lost (see noteClosed()).
    std::shared_ptr<Drawing> open(const std::string& key);
    // A document saved drawing to path (key): from now on that is the file's content in this run.
    void noteSaved(const std::string& key, const std::string& path, std::shared_ptr<Drawing> drawing);
    // The document holding drawing under key is about to change it for the first time since it was
    // opened or saved; savesOnClose says whether its instance would save the change when closing it.
    // Throws visio::Error when the file has to be written first and that fails.
    void beforeEdit(const std::string& key, const Drawing& drawing, bool savesOnClose);
    // The document holding drawing under key saves it to another file, or closes. A drawing closed
    // unchanged stays held; one closed with changes that were never saved is dropped, and when the
    // run's last save of the file exists nowhere else, that save is lost: opening the file again in
    // the run fails and finish() reports it. Calls for a drawing the cache no longer holds under key
    // (another document saved over it) do nothing.
    void noteSavedElsewhere(const std::string& key, const Drawing& drawing);
    void noteClosed(const std::string& key, const Drawing& drawing);

private:
    struct Held
    {
        std::shared_ptr<Drawing> drawing;
        std::string path;
        bool isOpen = false;
        bool isWritten = false; // the last save is on disk
        bool isEdited = false; // changed since it was opened or saved
        bool isLost = false; // the last save was discarded before it was written
    };

    Held* find(const std::string& key, const Drawing& drawing);
    void writeNow(Held& held);
    // Forgets a drawing no longer open under key: its entry goes, unless its last save was never
    // written, which is then kept as lost.
    void forget(const std::string& key, Held& held);

    bool m_running = false;
    unsigned long long m_run = 0;
    KeepAlive m_keepAlive;
    std::map<std::string, Held> m_held;
};

} // namespace vsdx
