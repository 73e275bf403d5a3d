#pragma once
// Leaving the running game: the one sequence behind the exit button and the back key.
namespace vs {

class ScreenModule;

// Counts the exit (the rate prompt on every tenth while the app is unrated, not waited
// for), saves the info box, disposes the game's sounds, restores the app's status bar and
// background, removes the exit button, stops the game and returns to the browser that launched it,
// then the banner and the full-screen ad. Safe before the game's first screen has loaded (no exit
// button yet): it then returns to the launching browser and tears down nothing else.
void exitGame();

// Where leaving the game goes: the exit button's "returnTo" while the button exists (My Games
// when it carries none); before it exists, the browser that launched the game (My Games when
// unknown).
ScreenModule& exitTarget();

}  // namespace vs
