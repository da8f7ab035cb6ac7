#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace visio {

class Pages;

// An open drawing. Owned by its application; valid until close() or the application's quit().
class Document
{
public:
    virtual ~Document() = default;

    // The full path the document was opened from or last saved to.
    virtual std::string fullName() const = 0;
    // The document's pages. Never throws.
    virtual Pages& pages() = 0;
    // What the engine repaired or left out when it opened the file, because the file breaks the
    // format's rules in a way the engine can work around (one sentence each, without the file's
    // name); empty for a sound file. Never throws.
    virtual std::vector<std::string> repairs() const = 0;
    // The names of the document's masters, in the document's order (what Masters.Item(i).Name gives).
    // Never throws.
    virtual std::vector<std::string> masterNames() const = 0;
    // The names of the document's styles, in the document's order (what Styles.Item(i).Name gives).
    // Never throws.
    virtual std::vector<std::string> styleNames() const = 0;
    // Writes the document over fullName() (a temporary file beside it, then renamed over it; opening
    // never writes); during a run the engine keeps it and writes it when the run ends (see
    // ApplicationFactory::beginRun). Throws visio::Error when the write fails; the file on disk is then
    // unchanged.
    virtual void save() = 0;
    // Writes the document to path as save() does, its type chosen by the extension (.vsdx is always a
    // plain drawing without macros), and makes path the document's file. Throws visio::Error for an
    // extension the engine cannot write, a folder that takes no new file, or a failed write; an
    // existing file at path is then unchanged.
    virtual void saveAs(std::string_view path) = 0;
    // Closes the document: unsaved edits are saved when the application's alert response is Yes and
    // discarded otherwise. Invalidates this handle and every handle obtained through it; the next
    // most recently opened document becomes active. Throws visio::Error only when that save fails.
    virtual void close() = 0;
};

// The open documents of an application.
class Documents
{
public:
    virtual ~Documents() = default;

    // Number of open documents.
    virtual int count() const = 0;
    // Opens the drawing at path, makes it the active document and returns it. Throws visio::Error
    // whose message says why the file cannot be read (missing, not a drawing, binary or XML-format
    // drawing, damaged package).
    virtual Document& open(std::string_view path) = 0;
};

} // namespace visio
