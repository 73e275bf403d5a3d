#pragma once
// What the onboarding, the user menu and the reminders add to the headless `state` line.
#include <nlohmann/json.hpp>

namespace vs {

class App;

// "howTo": {page, connectShown} while the onboarding shows, else null; "userMenu": {signedIn,
// rows, wifiOnly} while the menu is open, else null; "platformLog": the local notifications
// scheduled and cancelled, in order.
void addScreenState(App& app, nlohmann::ordered_json& state);

}  // namespace vs
