// The web view's HTTP server, on Boost.Beast: one thread, connections
// handled asynchronously, each with a timeout, a bounded request size and a
// bounded number of connections; only the request's head is read.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "request_text.h"
#include "site.h"

namespace corvane::cli::serve {

struct ServerLimits {
  std::chrono::seconds timeout{10};     // to read a request, and to write a response
  std::size_t most_header_bytes = 8192;  // the request line and headers
  std::size_t most_connections = 256;    // beyond these, new ones wait to be accepted
};

// Listens on `listen` (port 0: one the system picks) and answers with
// `site` until SIGINT or SIGTERM (Ctrl+C on Windows). `started` gets the
// address and port in use once it listens; `log` a line per request:
// "METHOD PATH STATUS MILLISECONDS ms". Throws std::runtime_error when it
// cannot listen.
void RunServer(Site& site, const ListenAddress& listen, const ServerLimits& limits,
               const std::function<void(const std::string& address, unsigned port)>& started,
               const std::function<void(std::string_view line)>& log);

// Whether an address is a loopback one (127.0.0.0/8, ::1), or a name that
// resolves only to such (localhost).
bool IsLoopback(std::string_view host);

}  // namespace corvane::cli::serve
