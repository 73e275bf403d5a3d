#pragma once
// What the headless `state` line tells of the showcase and of the platform's recorded
// pop-ups.
#include <nlohmann/json.hpp>

namespace vs {

class App;

// {todaysGame: {gameName, createdBy} or null, trending: [row names], sync: null or
// {game, present, total}, menu: null or [item texts]}.
nlohmann::ordered_json showcaseState(App& app);
// The recorded mail, share and store pop-ups, in order: {name, options, lists}.
nlohmann::ordered_json popupLog(App& app);

}  // namespace vs
