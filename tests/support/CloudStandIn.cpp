/*
 * Runs cloud_api.py as a child server and exchanges data with it through two files in side_. The
 * server's request log is read back by requests(), one JSON object to a line, and setFaults()
 * replaces the rules file that the server was pointed at.
 */
#include "support/CloudStandIn.h"

#include <fstream>
#include <sstream>

#include "platform/files/Files.h"

namespace vs::loopback {

namespace {

std::vector<std::string> withFiles(const ScratchDir& side, std::vector<std::string> extra) {
  std::vector<std::string> args{"--log", side.file("requests.jsonl"), "--faults",
                                side.file("faults.json")};
  for (auto& a : extra) args.push_back(std::move(a));
  return args;
}

}  // namespace

// side_ is declared before server_, so its folder exists when the server's arguments are built.
CloudStandIn::CloudStandIn(std::vector<std::string> extraArgs)
    : server_("cloud_api.py", withFiles(side_, std::move(extraArgs))) {}

std::string CloudStandIn::url(const std::string& path) const {
  std::string base = server_.url("");
  return base + path;
}

std::vector<nlohmann::json> CloudStandIn::requests() const {
  std::vector<nlohmann::json> out;
  std::istringstream in(readFile(side_.file("requests.jsonl")));
  std::string line;
  while (std::getline(in, line)) {
    // Parsing without exceptions lets a line that is not complete JSON be skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) out.push_back(std::move(j));
  }
  return out;
}

std::vector<nlohmann::json> CloudStandIn::requestsTo(const std::string& prefix) const {
  std::vector<nlohmann::json> out;
  for (auto& r : requests())
    if (r.value("path", "").rfind(prefix, 0) == 0) out.push_back(r);
  return out;
}

void CloudStandIn::setFaults(const nlohmann::json& rules) const {
  // Written atomically so that the running server cannot read half a rule set.
  atomicWrite(side_.file("faults.json"), rules.dump());
}

}  // namespace vs::loopback
