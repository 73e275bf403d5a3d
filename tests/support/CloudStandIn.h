#pragma once
// The cloud API stand-in (tests/servers/cloud_api.py) on loopback, serving an app folder
// that the test fills, with its request log and fault rules at hand.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/LoopbackHttp.h"

namespace vs::loopback {

class CloudStandIn {
 public:
  // The credentials the stand-in accepts and hands out (its defaults).
  static constexpr const char* kConsumerKey = "testconsumerkey";
  static constexpr const char* kConsumerSecret = "testconsumersec";
  static constexpr const char* kRequestToken = "reqtoken1234567";
  static constexpr const char* kRequestSecret = "reqsecret123456";
  static constexpr const char* kAccessToken = "acctoken1234567";
  static constexpr const char* kAccessSecret = "accsecret123456";

  explicit CloudStandIn(std::vector<std::string> extraArgs = {});
  bool ok() const { return server_.ok(); }
  int port() const { return server_.port(); }
  std::string url(const std::string& path = "") const;
  // Puts a file into the app folder ("Space Run/files.xml").
  void put(const std::string& name, const std::string& bytes) const { server_.put(name, bytes); }
  std::string appFolder() const { return server_.root().path(); }

  // Every request so far, oldest first: method, rawPath, path, query, authorization.
  std::vector<nlohmann::json> requests() const;
  // The requests whose decoded path starts with prefix.
  std::vector<nlohmann::json> requestsTo(const std::string& prefix) const;
  // Replaces the fault rules (see the server's description).
  void setFaults(const nlohmann::json& rules) const;
  void clearFaults() const { setFaults(nlohmann::json::array()); }

 private:
  ScratchDir side_;  // log and fault files
  LoopbackHttp server_;
};

}  // namespace vs::loopback
