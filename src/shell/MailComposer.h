#pragma once
// The mail composer as the app's screens open it: with no mail account on the device the user
// is told so in an alert instead.
#include "platform/dialogs/Popups.h"

namespace vs {

// Opens the composer with mail; false, after the "No registered e-mail account!" alert, when
// the device has no mail account.
bool showMailComposer(const MailMessage& mail);

}  // namespace vs
