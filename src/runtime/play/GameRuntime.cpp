/*
 * Ties the game runtime to the running app: each function calls app() afresh and passes on
 * references, pointers or callbacks into it, keeping no state of its own.
 */
#include "runtime/play/GameRuntime.h"

#include "runtime/model/GameData.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "shell/App.h"

namespace vs {

GameRuntime& gameRuntime() { return app().mAppManager->screen<ScreenSimulatorGame>().game; }

SoundServices soundServices() {
  App& a = app();
  return SoundServices{a.audio.get(), &a.log, &a.g.mSoundChannels, &a.g.mCurrentlyPlayingMusic,
                       downloadedFilePath};
}

SheetServices sheetServices() {
  App& a = app();
  // These pointers and the lambdas' captured reference borrow from the app, so the bundle must not
  // be used after it is gone.
  return SheetServices{&a.log,
                       &a.spriteSheets,
                       &a.spriteSets,
                       downloadedFilePath,
                       [&a](const std::string& path, int w, int h, int n) {
                         return a.stage->newImageSheet(path, w, h, n);
                       },
                       [&a](const std::string& name) -> std::optional<std::string> {
                         // Using find means an unknown name yields nullopt without adding an entry
                         // to the list.
                         auto it = a.g.mDownloadedFileList.find(name);
                         if (it == a.g.mDownloadedFileList.end()) return std::nullopt;
                         return it->second.filename;
                       }};
}

void loadDataFromDisk(ZoVariable& variable, const std::optional<std::string>& projectName) {
  App& a = app();
  // The extra store and log arguments select another overload, so this does not recurse.
  loadDataFromDisk(*a.store, a.log, variable, projectName);
}

void saveDataToDisk(ZoVariable& variable, const std::optional<std::string>& projectName) {
  App& a = app();
  saveDataToDisk(*a.store, a.log, variable, projectName);
}

}  // namespace vs
