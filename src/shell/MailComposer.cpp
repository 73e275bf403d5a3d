/*
 * Asks whether mail can be shown before passing the message on, and otherwise explains the refusal
 * in an alert.
 */
#include "shell/MailComposer.h"

#include "shell/App.h"

namespace vs {

bool showMailComposer(const MailMessage& mail) {
  App& a = app();
  if (!a.popups->canShowPopup("mail")) {
    a.alerts->showAlert("No registered e-mail account!",
                        "You have to register an e-mail account with native e-mail app to share "
                        "via e-mail",
                        {"OK"});
    return false;
  }
  // The result is showMail's own, so a false from here comes without the alert.
  return a.popups->showMail(mail);
}

}  // namespace vs
