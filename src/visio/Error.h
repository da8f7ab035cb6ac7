#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace visio {

// What kind of failure an Error reports, for callers that act on it (a report, a script reading the
// command line's JSON) rather than on its English text.
enum class ErrorKind {
    Failure, // anything else: a member used in a way the engine refuses
    UnreadableFile, // missing, a folder, not a drawing, or cannot be opened
    UnsupportedFormat, // a drawing in a format or version the engine does not read
    Damaged, // a drawing or a part of it is damaged
    Limit, // over a limit the engine sets on untrusted input (sizes, counts, nesting, memory)
    WriteFailed, // a drawing could not be written
};

// The kind as scripts see it: "failure", "unreadable-file", "unsupported-format", "damaged", "limit",
// "write-failed".
constexpr std::string_view errorKindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::UnreadableFile:
        return "unreadable-file";
    case ErrorKind::UnsupportedFormat:
        return "unsupported-format";
    case ErrorKind::Damaged:
        return "damaged";
    case ErrorKind::Limit:
        return "limit";
    case ErrorKind::WriteFailed:
        return "write-failed";
    case ErrorKind::Failure:
        break;
    }
    return "failure";
}

// The one exception family of the object model. what() names the file, part or member concerned,
// says what is wrong and, where the user can do something about it, what to do; kind() says what
// sort of failure it is and part() the part of the drawing concerned, "" when none is.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& what)
        : Error(ErrorKind::Failure, what)
    {
    }
    Error(ErrorKind kind, const std::string& what, std::string part = {})
        : std::runtime_error(what)
        , m_kind(kind)
        , m_part(std::move(part))
    {
    }

    ErrorKind kind() const noexcept { return m_kind; }
    const std::string& part() const noexcept { return m_part; }

private:
    ErrorKind m_kind;
    std::string m_part;
};

} // namespace visio
