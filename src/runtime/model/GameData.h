#pragma once
// A game's stored variables, kept from one play to the next in the game's own box: named
// "<projectName>Box", or "gameDataBox" for a project without a name. Game boxes are a kind
// apart from the app's boxes, so a project named "info" or "login" never reaches "infoBox" or
// "loginBox".
#include <optional>
#include <string>

namespace vs {

class BoxStore;
class Log;
class ZoVariable;

// The name of a project's box, or nothing when the name is not one plain name (it holds a
// "/", a "\" or a NUL): such a project keeps no stored variables.
std::optional<std::string> gameBoxName(const std::optional<std::string>& projectName);

// At game start: the variable takes its stored value, or its initial value when the box holds
// none; then its typed value is written back, so the box holds it from now on. A typed value
// that is absent (a Number variable whose text is no number) is stored as nothing, and the
// next load gives the initial value again. Without a usable box the variable takes its
// initial value.
void loadDataFromDisk(BoxStore& store, Log& log, ZoVariable& variable,
                      const std::optional<std::string>& projectName);

// After a change: the variable's typed value is written to the box at once.
void saveDataToDisk(BoxStore& store, Log& log, const ZoVariable& variable,
                    const std::optional<std::string>& projectName);

}  // namespace vs
