#include "browsers/ShowcaseState.h"

#include "browsers/ScreenGames.h"
#include "shell/App.h"

namespace vs {

nlohmann::ordered_json showcaseState(App& a) {
  nlohmann::ordered_json s;
  const ScreenGames* games = a.mAppManager->findScreen<ScreenGames>();
  const TableRow* card = games ? games->rowAt(1) : nullptr;
  if (card && !card->text("gameName").empty())
    s["todaysGame"] = {{"gameName", card->text("gameName")},
                       {"createdBy", card->text("createdBy")}};
  else
    s["todaysGame"] = nullptr;
  nlohmann::ordered_json trending = nlohmann::ordered_json::array();
  for (std::size_t i = 2; games && games->rowAt(i); ++i) {
    const TableRow* row = games->rowAt(i);
    // The spacer has no place of its own in the list.
    if (row->params.count("rowIndex")) trending.push_back(row->text("gameName"));
  }
  s["trending"] = trending;
  if (games && games->isSyncing())
    s["sync"] = {{"game", games->syncGame()},
                 {"present", games->numOfTotalFilesDownloaded},
                 {"total", games->numOfTotalFiles}};
  else
    s["sync"] = nullptr;
  if (games && games->nativeMenu && games->nativeMenu->isOpen())
    s["menu"] = games->nativeMenu->itemTexts();
  else
    s["menu"] = nullptr;
  return s;
}

// Copies the calls in the order the popup object holds them; with none the result is an empty
// array, not null.
nlohmann::ordered_json popupLog(App& a) {
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const auto& c : a.popups->calls()) {
    nlohmann::ordered_json entry;
    entry["name"] = c.name;
    entry["options"] = c.options;
    entry["lists"] = c.lists;
    log.push_back(entry);
  }
  return log;
}

}  // namespace vs
