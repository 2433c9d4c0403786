// The web view's answer to one request, apart from the sockets: the
// method, the Host header and the target are checked, then the page of the
// path is made. Pure but for reading the ledger, so every case is tested
// without a network.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pages.h"
#include "request_text.h"
#include "store.h"

namespace corvane::cli::serve {

// The longest target taken; a longer one is answered 414.
inline constexpr std::size_t kMostTargetBytes = 4096;

struct Request {
  std::string_view method;
  std::string_view target;
  std::string_view host;  // the Host header
  bool has_host = false;
  std::string_view accept_language;
};

class Site {
 public:
  // `open` opens the ledger read-only; it is called at the first request and
  // again after the ledger failed, so that a restarted server is reached.
  Site(std::function<std::unique_ptr<ledger::Store>()> open, ListenAddress listen, bool loopback);
  ~Site();

  // The response; a HEAD request's body is for its length only. A ledger
  // that fails gives 500 and `trouble` its message (never a password).
  Response Answer(const Request& request, std::string& trouble);

  // The address and port in use, once the server listens (a port 0 asked
  // for becomes the system's choice).
  void Listening(ListenAddress listen) { listen_ = std::move(listen); }

  // Where the ledger is, its password masked.
  std::string Where();

 private:
  Response Route(const Context& context, std::string_view path);
  std::function<std::unique_ptr<ledger::Store>()> open_;
  std::unique_ptr<ledger::Store> store_;
  UsageCache usage_;
  ListenAddress listen_;
  bool loopback_;
};

}  // namespace corvane::cli::serve
