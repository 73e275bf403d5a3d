#include "browsers/ShowcaseManifest.h"

#include "platform/files/Files.h"
#include "platform/net/Url.h"

namespace vs {

namespace {

std::string attribute(const XmlNode& node, std::string_view key) {
  const std::string* v = node.property(key);
  return v ? *v : std::string();
}

}  // namespace

GameInfo readGameInfo(const XmlNode& node) {
  return GameInfo{attribute(node, "gameName"), attribute(node, "createdBy"),
                  attribute(node, "email"), attribute(node, "googlePlayLink"),
                  attribute(node, "appStoreLink")};
}

std::optional<ManifestFileList> readFileList(const XmlNode& root) {
  // Positions count from 1, so this is the second child.
  const XmlNode* list = root.childAt(2);
  if (!list) return std::nullopt;
  ManifestFileList out;
  out.projectFileName = attribute(*list, "projectFileName");
  for (const auto& entry : list->child) {
    ManifestFileEntry e;
    e.path = attribute(*entry, "path");
    if (const std::string* size = entry->property("size")) e.size = *size;
    out.entries.push_back(std::move(e));
  }
  return out;
}

std::string entryBaseName(std::string_view path) {
  path = path.substr(0, path.find_first_of("?#"));
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string fileEntryProblem(const ManifestFileEntry& entry) {
  const std::string scheme = urlScheme(entry.path);
  if (scheme != "http" && scheme != "https") return "its address is not http or https";
  if (!isPlainSegment(entryBaseName(entry.path))) return "its file name is not a plain name";
  return "";
}

bool sizeMatches(std::uint64_t bytes, const std::optional<std::string>& size) {
  return size && std::to_string(bytes) == *size;
}

std::string gameStoreFileUrl(std::string_view base, const std::vector<std::string>& segments) {
  std::string url(base);
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += "/VorstelSimulatorGameStore";
  for (const auto& s : segments) url += "/" + urlEscape(s);
  return url;
}

}  // namespace vs
