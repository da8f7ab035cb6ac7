#pragma once

#include <stdexcept>
#include <string>

namespace visio {

// The one exception family of the object model. what() names the file, part or member concerned,
// says what is wrong and, where the user can do something about it, what to do.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace visio
