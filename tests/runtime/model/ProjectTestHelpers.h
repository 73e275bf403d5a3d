#pragma once
// Reading the hand-written project fixtures and finding things in the model by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"

namespace vs::testing {

inline std::string fixturePath(const std::string& name) {
  return "tests/fixtures/projects/" + name;
}

// Reads a fixture into `project`, keeping the console lines in `log`.
inline bool readFixture(const std::string& name, ZoProject& project, Log& log) {
  log.setCapture(true);
  log.setSink(nullptr);
  return loadProjectFile(fixturePath(name), project, log);
}

// Every line of the model's dump: two models with equal dumps hold the same data.
inline std::vector<std::string> dumpLines(const ZoProject& project) {
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  project.printAll(log);
  return log.captured();
}

// The record of a list under a name, or a failed assertion.
template <typename T>
const T& entry(const ZoNamedList<T>& list, const std::string& name) {
  const std::shared_ptr<T>* found = list.find(name);
  if (!found || !*found) {
    ADD_FAILURE() << "no entry " << name;
    static const T empty;
    return empty;
  }
  return **found;
}

inline const ZoScreenElement& element(const ZoScreen& screen, const std::string& name) {
  return entry(screen.get_screenElementList(), name);
}

inline const ZoScreenECA& topRule(const ZoScreen& screen, const std::string& headName) {
  const ZoScreenECAPtr* found = screen.get_screenECAList().find(headName);
  if (!found || !*found) {
    ADD_FAILURE() << "no top-level rule " << headName;
    static const ZoScreenECA empty;
    return empty;
  }
  return **found;
}

// Visits every rule node below (and including) `root`, and every expression node hanging
// from them.
inline void walkTree(const ZoScreenECA& root, const std::function<void(const ZoScreenECA&)>& onRule,
                     const std::function<void(const ZoScreenMath&)>& onMath) {
  std::vector<const ZoScreenMath*> maths;
  std::vector<const ZoScreenECA*> rules{&root};
  while (!rules.empty()) {
    const ZoScreenECA* r = rules.back();
    rules.pop_back();
    onRule(*r);
    for (const auto& c : r->get_children()) rules.push_back(c.get());
    for (const auto& c : r->get_childrenElse()) rules.push_back(c.get());
    if (r->get_leftSide()) maths.push_back(r->get_leftSide().get());
    if (r->get_rightSide()) maths.push_back(r->get_rightSide().get());
  }
  while (!maths.empty()) {
    const ZoScreenMath* m = maths.back();
    maths.pop_back();
    onMath(*m);
    if (m->get_leftSide()) maths.push_back(m->get_leftSide().get());
    if (m->get_rightSide()) maths.push_back(m->get_rightSide().get());
  }
}

// A rule nested anywhere in a screen's top-level rules, by headName.
inline const ZoScreenECA* findRule(const ZoScreen& screen, const std::string& headName) {
  const ZoScreenECA* found = nullptr;
  for (const auto& [name, top] : screen.get_screenECAList())
    walkTree(
        *top,
        [&](const ZoScreenECA& r) {
          if (!found && r.get_headName() == headName) found = &r;
        },
        [](const ZoScreenMath&) {});
  return found;
}

inline std::vector<std::string> headNames(const std::vector<ZoScreenECAPtr>& rules) {
  std::vector<std::string> names;
  for (const auto& r : rules) names.push_back(r ? r->get_headName().value_or("nil") : "null");
  return names;
}

template <typename V>
std::vector<std::string> keys(const OrderedMap<std::string, V>& list) {
  std::vector<std::string> k;
  for (const auto& [name, record] : list) k.push_back(name);
  return k;
}

}  // namespace vs::testing
