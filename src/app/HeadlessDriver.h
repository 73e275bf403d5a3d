#pragma once
// Runs the app on the virtual clock from a script, one step a line:
//   wait MS | frames N | tap X Y | tap-text TEXT | touch PHASE ID X Y | drag X1 Y1 X2 Y2 [MS] |
//   key NAME | rotate | tilt X Y Z | alert N | navigate URL | screenshot FILE |
//   launch DIR [showcase] | state | quit | push FILE
// tap-text taps the centre of the topmost visible text showing exactly TEXT (the rest of the
// line); when there is none it prints a console line and taps nothing.
// Blank lines and lines starting with "#" are skipped. `state` prints one JSON line to out.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

namespace vs {

class App;

// The app's state as the `state` step prints it.
nlohmann::ordered_json appState(App& app);

// Runs every step; returns 0, or 1 after a line it could not run (the console says which).
int runScript(App& app, std::istream& script, std::ostream& out);

}  // namespace vs
