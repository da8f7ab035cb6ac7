#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace core {

// The per-user store of the program's choices: text values addressed by application "Quillmead",
// section "Ossiline" and a key. On Linux it is ~/.config/Quillmead.conf (XDG_CONFIG_HOME moves it),
// group [Ossiline]. A missing key, or a store that cannot be read, yields the caller's default.
class SettingsStore
{
public:
    using WriteFailureHandler = std::function<void(const QString& message)>;

    // onWriteFailure is called once, on the first write that cannot be saved.
    explicit SettingsStore(WriteFailureHandler onWriteFailure = {});
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored text, or defaultText when the key does not exist.
    QString read(const QString& key, const QString& defaultText = QString()) const;

    // Creates or replaces the value and saves it at once.
    void write(const QString& key, const QString& text);

    // Where the store lives, for messages.
    QString location() const;

    static constexpr const char* Application = "Quillmead";
    static constexpr const char* Section = "Ossiline";

private:
    std::unique_ptr<QSettings> m_settings;
    WriteFailureHandler m_onWriteFailure;
    bool m_writeFailureReported = false;
};

// Text form of a truth value as the store keeps it: "True" or "False".
QString booleanText(bool value);

// Converts stored text to a truth value: "True"/"False" in any letter case, or a number (0 is false,
// any other number true). Throws std::runtime_error("Type mismatch") for anything else.
bool toBoolean(const QString& text);

} // namespace core
