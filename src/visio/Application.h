#pragma once

#include <functional>
#include <memory>
#include <string>

namespace visio {

class Document;
class Documents;
class Window;

// One independent drawing application instance. Owns its documents, their windows and every handle
// obtained through them. Nothing is shared between instances but the clipboard.
class Application
{
public:
    virtual ~Application() = default;

    // Whether a window is shown; the built-in engine never shows one.
    virtual bool isVisible() const = 0;
    // Shows or hides the instance's windows. Never throws.
    virtual void setVisible(bool visible) = 0;

    // The answer given to alerts instead of showing them (AlertResponseOk/Yes/No, or None).
    virtual int alertResponse() const = 0;
    // Sets the answer given to alerts. Throws visio::Error for a value other than 0, 1, 6 or 7.
    virtual void setAlertResponse(int response) = 0;

    // The open documents. Throws visio::Error after quit().
    virtual Documents& documents() = 0;
    // The most recently opened document that is still open. Throws visio::Error when none is open.
    virtual Document& activeDocument() = 0;
    // The window of the active document. Throws visio::Error when no document is open.
    virtual Window& activeWindow() = 0;

    // Version text such as "16.0"; its integer part is the major version (always > 11).
    virtual std::string version() const = 0;
    // "Microsoft Visio".
    virtual std::string name() const = 0;

    // Ends the instance: closes every document (saving unsaved edits only when the alert response is
    // Yes) and invalidates every handle obtained from it. Further calls do nothing.
    virtual void quit() = 0;
};

// The engine behind the object model: creates new instances, attaches to running ones and owns the
// clipboard they share. The built-in engine is vsdx::Engine ("vsdx/Engine.h").
class ApplicationFactory
{
public:
    virtual ~ApplicationFactory() = default;

    // A new, independent, hidden instance owned by the caller. Throws visio::Error when none can be
    // started. Destroying it without quit() ends it as quit() would.
    virtual std::unique_ptr<Application> createNew() = 0;
    // Attaches to an instance that is already running (never one this factory started for a caller).
    // Throws visio::Error when none is running. Destroying the returned object only detaches.
    virtual std::unique_ptr<Application> getActive() = 0;
    // Empties the clipboard that the instances share (what Selection::copy filled). Never throws.
    virtual void emptyClipboard() = 0;

    // Starts a run of work over many instances, such as a join. Until endRun(), Document::save() and
    // saveAs() keep the drawing in the engine instead of writing its file, an instance that opens that
    // file gets the kept drawing, and long operations call keepAlive (when set) between small steps of
    // work, so that a window can handle its events. Never throws.
    virtual void beginRun(std::function<void()> keepAlive) = 0;
    // The run is over: writes every drawing saved during it to its file (a temporary file beside it,
    // flushed to disk and renamed over it) and lets them go. Throws visio::Error naming every file that
    // could not be written; such a file is left as it was before the run. Does nothing outside a run.
    virtual void endRun() = 0;
};

} // namespace visio
