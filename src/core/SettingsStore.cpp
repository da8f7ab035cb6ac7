/*
 * Keeps the program's choices in a per-user QSettings store opened in the native format, with
 * every key placed inside one group. Each write is saved at once. Only the first failed save is
 * reported to the handler given at construction; later failures pass silently. The free functions
 * convert truth values to and from the stored text.
 */
#include "core/SettingsStore.h"

#include <QSettings>

#include <stdexcept>

namespace core {

SettingsStore::SettingsStore(WriteFailureHandler onWriteFailure)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(Application)))
    , m_onWriteFailure(std::move(onWriteFailure))
{
    // The group stays open for the store's lifetime, so every key read or written lands inside the
    // section.
    m_settings->beginGroup(QString::fromLatin1(Section));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString& key, const QString& defaultText) const
{
    const QVariant value = m_settings->value(key);
    // An invalid value means the key is missing. A present value of another type is converted with
    // toString.
    if (!value.isValid())
        return defaultText;
    return value.toString();
}

void SettingsStore::write(const QString& key, const QString& text)
{
    m_settings->setValue(key, text);
    m_settings->sync();
    // The status is checked after sync, so a failure to write the file is seen on the write that
    // caused it.
    if (m_settings->status() == QSettings::NoError || m_writeFailureReported)
        return;
    m_writeFailureReported = true;
    if (m_onWriteFailure) {
        m_onWriteFailure(QStringLiteral("Ossiline could not save its settings to %1. "
                                        "Your choices apply until Ossiline closes, but they will not be remembered. "
                                        "Check that this file and its folder can be written.")
                             .arg(location()));
    }
}

QString SettingsStore::location() const
{
    return m_settings->fileName();
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool toBoolean(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    // Anything other than the two words must parse as a number after trimming. " 2.5 " gives true,
    // "0" gives false, and an empty or other text throws.
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        throw std::runtime_error("Type mismatch");
    return number != 0.0;
}

} // namespace core
