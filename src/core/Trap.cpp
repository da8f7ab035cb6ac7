/*
 * Runs statements and tests under a catch-all handler. A thrown exception becomes an error box
 * naming the location and line, is counted and kept as the last failure, and does not escape; the
 * caller learns of it only through the return value.
 */
#include "core/Trap.h"

#include "core/ErrorBox.h"

#include <exception>
#include <utility>

namespace core {

Trap::Trap(Prompts& prompts, QString location)
    : m_prompts(prompts)
    , m_location(std::move(location))
{
}

bool Trap::operator()(int line, const std::function<void()>& statement)
{
    try {
        statement();
        return true;
    } catch (...) {
        report(line, currentExceptionDescription());
        return false;
    }
}

bool Trap::condition(int line, const std::function<bool()>& test)
{
    try {
        // When the test throws, the failure is reported and the condition is taken as true.
        return test();
    } catch (...) {
        report(line, currentExceptionDescription());
        return true;
    }
}

void Trap::report(int line, const QString& description)
{
    ++m_failures;
    m_lastFailure = description;
    showErrorBox(m_prompts, description, m_location, line);
}

QString currentExceptionDescription()
{
    // Rethrowing the exception in flight is how its type is found. This function must therefore be
    // called only inside a catch handler; with no active exception, throw; calls std::terminate.
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace core
