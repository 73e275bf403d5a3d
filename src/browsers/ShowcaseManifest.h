#pragma once
// The showcase's manifests, read by position (element names are never looked at), and the
// names and addresses made from them.
//
// Every name that becomes a folder or file of the cache (a game's name, a file entry's base
// name) must be one plain path segment; a game whose names are not gets no folder and no
// downloads. Names go into URLs percent-encoded, segment by segment.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlNode.h"

namespace vs {

// A GameInfo element; an absent attribute reads as "".
struct GameInfo {
  std::string gameName, createdBy, email, googlePlayLink, appStoreLink;
  // googlePlayLink on Android, appStoreLink on every other platform.
  const std::string& storeLink(bool android) const {
    return android ? googlePlayLink : appStoreLink;
  }
};

GameInfo readGameInfo(const XmlNode& node);

struct ManifestFileEntry {
  std::string path;                 // the file's absolute URL
  std::optional<std::string> size;  // its length as decimal text, when given
};

struct ManifestFileList {
  std::string projectFileName;
  std::vector<ManifestFileEntry> entries;
};

// The second child element of a ProjectManifest's root; nullopt when there is none.
std::optional<ManifestFileList> readFileList(const XmlNode& root);

// The part of a URL path after its last "/" (the query and fragment dropped first).
std::string entryBaseName(std::string_view path);

// Why a file entry cannot be fetched into the cache, or "" when it can: its URL must be http
// or https and its base name a plain segment.
std::string fileEntryProblem(const ManifestFileEntry& entry);

// Text made only of the digits 0-9 (at least one).
bool isPlainDigits(std::string_view text);

// base + "/VorstelSimulatorGameStore/" + the segments, each percent-encoded, joined by "/".
std::string gameStoreFileUrl(std::string_view base, const std::vector<std::string>& segments);

}  // namespace vs
