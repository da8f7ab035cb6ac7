/*
 * Stores the two option states under their keys, one write per key, as booleanText renders them.
 */
#include "options/SaveOptions.h"

#include "core/SettingsStore.h"


namespace options {

void storeOptionStates(core::SettingsStore& settings, bool option1, bool option2)
{
    settings.write(QString::fromLatin1(Option1Key), core::booleanText(option1));
    settings.write(QString::fromLatin1(Option2Key), core::booleanText(option2));
}

} // namespace options
