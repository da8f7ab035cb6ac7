#pragma once

#include <QString>

#include <functional>

namespace core {

class Prompts;

// A trapped procedure: numbered statements run one after the other; a statement that throws is
// reported in the error box with the procedure's location text and the statement's number, and the
// procedure goes on with the next statement. Nothing is undone.
class Trap
{
public:
    Trap(Prompts& prompts, QString location);

    // Runs one statement; returns false when it failed (and was reported).
    bool operator()(int line, const std::function<void()>& statement);

    // Tests the condition of a guarded statement; a test that throws is reported and counts as
    // true, so the guarded branch runs.
    bool condition(int line, const std::function<bool()>& test);

    const QString& location() const { return m_location; }

    // How many statements and conditions have failed so far, and the description of the last one.
    int failures() const { return m_failures; }
    const QString& lastFailure() const { return m_lastFailure; }

private:
    void report(int line, const QString& description);

    Prompts& m_prompts;
    QString m_location;
    int m_failures = 0;
    QString m_lastFailure;
};

// The description of the exception currently being handled, for an error box or a report.
QString currentExceptionDescription();

} // namespace core
