/*
 * Moves a variable's value between memory and the game's box. Both directions derive the box name
 * from the project name through gameBoxName, open the box within the call and save it straight
 * after storing. A variable without a name has no key, so no box is opened for it; a project name
 * that cannot name a box is reported on the log.
 */
#include "runtime/model/GameData.h"

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/files/Files.h"
#include "platform/store/BoxStore.h"
#include "runtime/model/ZoVariable.h"

namespace vs {

namespace {

std::string shown(const std::optional<std::string>& text) { return text ? *text : "nil"; }
std::string shown(const Value& v) { return valueToText(v).value_or("nil"); }

std::string dataLine(const char* what, const std::optional<std::string>& projectName,
                     const ZoVariable& variable, const Value& value) {
  return std::string(what) + " : **" + shown(projectName) + "** **" +
         shown(variable.get_variableName()) + "** **" + shown(value) + "**";
}

std::string noBoxLine(const std::optional<std::string>& projectName) {
  return "game data: the project name \"" + shown(projectName) +
         "\" cannot name a box; stored variables are not kept";
}

}  // namespace

std::optional<std::string> gameBoxName(const std::optional<std::string>& projectName) {
  std::string name = projectName ? *projectName + "Box" : "gameDataBox";
  // The check covers the finished name, suffix included: "Maze" gives "MazeBox", while "a/b"
  // becomes "a/bBox" and yields no name.
  if (!isPlainSegment(name)) return std::nullopt;
  return name;
}

void loadDataFromDisk(BoxStore& store, Log& log, ZoVariable& variable,
                      const std::optional<std::string>& projectName) {
  const OptText& key = variable.get_variableName();
  std::optional<std::string> boxName = gameBoxName(projectName);
  if (!boxName) {
    log.print(noBoxLine(projectName));
    if (const auto& init = variable.get_initialValue()) variable.set_variable(*init);
  } else if (key) {
    Box box = store.open(BoxKind::Game, *boxName);
    Value stored = box.retrieve(*key);
    if (isNil(stored)) {
      // With neither a stored nor an initial value the variable keeps what it holds, and that is
      // what gets stored below.
      if (const auto& init = variable.get_initialValue()) variable.set_variable(*init);
    } else {
      variable.set_variable(stored);
    }
    box.store(*key, variable.get_variable());
    box.save();
  }
  log.print(dataLine("loading data", projectName, variable, variable.get_variable()));
}

void saveDataToDisk(BoxStore& store, Log& log, const ZoVariable& variable,
                    const std::optional<std::string>& projectName) {
  Value value = variable.get_variable();
  // Logged ahead of the checks below, so the line appears even when nothing is written.
  log.print(dataLine("saving data", projectName, variable, value));
  const OptText& key = variable.get_variableName();
  std::optional<std::string> boxName = gameBoxName(projectName);
  if (!boxName) {
    log.print(noBoxLine(projectName));
    return;
  }
  if (!key) return;
  Box box = store.open(BoxKind::Game, *boxName);
  box.store(*key, value);
  box.save();
}

}  // namespace vs
