#pragma once
// The headless driver's game steps and what a running game adds to the `state` line.
//   launch DIR [showcase]: DIR is a game folder on disk ("files.xml" and the game's files).
//     Without `showcase` it is copied into documents under its folder name, as the My Games
//     mirror leaves it, its files are added to mDownloadedFileList and it is launched from
//     My Games; with `showcase` it becomes "TodaysGame/" in the temporary directory (the list
//     emptied first, as the showcase does) and is launched as the Game of the Day.
#include <istream>
#include <nlohmann/json.hpp>
#include <string>

namespace vs {

class App;

// The running game from its launch until its exit sequence has run, else null: its screen,
// variables, playing sounds, camera offset and display objects in layer order.
nlohmann::ordered_json gameState(App& app);

// The `launch` step's arguments; false when it cannot run (the console says why).
bool runLaunchStep(App& app, std::istream& args);

}  // namespace vs
