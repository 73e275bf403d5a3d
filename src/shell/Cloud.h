#pragma once
// The app's cloud client: made from the installation settings and the globals, with the
// screens that start a login as its requesters.
#include <memory>
#include <string_view>

#include "services/Dropbox.h"

namespace vs {

class App;

std::unique_ptr<dropboxModule> makeDropboxModule(App& app);

// The account reply reader of the running app (mDropbox's).
void parseAccount(std::string_view replyText, long status = 200);

}  // namespace vs
