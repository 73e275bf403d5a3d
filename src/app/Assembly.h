#pragma once
// Builds the app from its parts: the one place that knows every layer. The layers above the
// shell register with it here: their screens with the screen switch by name, and the back
// key's handlers in their order. main, the headless driver's runs and the tests call it once
// on a new App, before App::boot().
namespace vs {

class App;

void assemble(App& app);

}  // namespace vs
