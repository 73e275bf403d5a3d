#pragma once
// The showcase's manifests, read by position (element names are never looked at), and the
// names and addresses made from them.
//
// Every name that becomes a folder or file of the cache (a game's name, a file entry's base
// name) must be one plain path segment; a game whose names are not gets no folder and no
// downloads. Names go into URLs percent-encoded, segment by segment.
#include <cstdint>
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

// The one size rule of the cache: a file of `bytes` bytes is the entry's file when the
// decimal text of its size equals the entry's size text exactly. A size written with a
// leading zero, a sign or a decimal point ("0123", "+123", "123.0") never does, and neither
// does an entry without a size, so such a file is fetched at every start.
bool sizeMatches(std::uint64_t bytes, const std::optional<std::string>& size);

// base + "/VorstelSimulatorGameStore/" + the segments, each percent-encoded, joined by "/".
std::string gameStoreFileUrl(std::string_view base, const std::vector<std::string>& segments);

}  // namespace vs
