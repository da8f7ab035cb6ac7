#pragma once

namespace core {

// Where the error box asks users to send a screenshot of it.
inline constexpr const char* SupportAddress = "support@quillmead.example";

} // namespace core
