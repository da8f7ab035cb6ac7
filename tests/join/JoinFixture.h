#pragma once

#include "FakeEngine.h"
#include "join/JoinLock.h"
#include "join/Visio1.h"
#include "core/MousePointer.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <vector>

// Records the pointers a routine sets.
class RecordingPointer : public core::PointerHost
{
public:
    void setMousePointer(core::MousePointer pointer) override { history.push_back(pointer); }
    core::MousePointer mousePointer() const override
    {
        return history.empty() ? core::MousePointer::Default : history.back();
    }
    std::vector<core::MousePointer> history;
};

// A lock another process may be said to hold.
class ScriptedLock : public join::JoinLock
{
public:
    bool isHeldElsewhere() override { return heldElsewhere; }
    bool acquire() override
    {
        held = !heldElsewhere;
        return held;
    }
    void release() override { held = false; }
    bool heldElsewhere = false;
    bool held = false;
};

// The join routines over the scripted engine, with scripted prompts.
class JoinFixture : public testing::Test
{
protected:
    join::Visio1& visio1() { return m_visio1; }
    // The error boxes' second lines ("in ... at line N"), in order.
    std::vector<std::string> errorLocations() const;

    fake::Engine engine;
    testsupport::ScriptedPrompts prompts;
    RecordingPointer pointer;
    ScriptedLock lock;

private:
    join::Visio1 m_visio1{{engine, prompts, pointer, lock}};
};
