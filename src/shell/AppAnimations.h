#pragma once
// The interface image sheets: built once at start-up into spriteSheets and spriteSets.
namespace vs {

void loadAppAnimations();

}  // namespace vs
