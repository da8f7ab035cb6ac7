#pragma once

namespace core {

// The main window's mouse pointer, with the values the window's code has always used.
enum class MousePointer { Default = 0, Arrow = 1, Hourglass = 11, Custom = 99 };

// What long-running routines (the folder walk, the join) need of the window: to show the hourglass
// and to set the pointer back. The command-line front end implements it with nothing.
class PointerHost
{
public:
    virtual ~PointerHost() = default;
    virtual void setMousePointer(MousePointer pointer) = 0;
    virtual MousePointer mousePointer() const = 0;
};

} // namespace core
