/*
 * Runs an accept loop and the connections on a single thread, so the shared counters and flags
 * need no lock. Server accepts a socket and hands it to a Session, which goes round from Read to
 * OnRead to Send and back while the connection is kept. Nothing stores the sessions: the handler
 * of the pending operation owns its session, and when the last handler is gone the destructor
 * tells Server, which may then accept again. A signal stops the loop and lets Run return.
 */
#include "http_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace corvane::cli::serve {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Headers of every response: nothing is cached, sniffed, framed, or run.
constexpr std::string_view kPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; frame-ancestors 'none'; "
    "base-uri 'none'";

// A target for the log: bytes that a terminal would act on shown as '?'.
std::string Printable(std::string_view text) {
  // Cut before the scan, so a long target costs no more than 512 bytes of work; one of 600 bytes
  // is logged as 512 and three dots. The cast below keeps UTF-8 bytes, negative where char is
  // signed, from passing for control characters.
  std::string out(text.substr(0, 512));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (text.size() > 512) out += "...";
  return out;
}

// Session holds a Server and Server creates Sessions, so Session's methods are defined only after
// both classes.
class Server;

// One connection: reads a request's head, answers it, and reads the next
// while the client keeps the connection; closes on a timeout or an error.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Server& server);
  ~Session();
  void Read();

 private:
  void OnRead(beast::error_code error);
  void Send(const std::string& method, const std::string& target, Response response, bool keep_alive);
  void Close();

  beast::tcp_stream stream_;
  Server& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  // Set when a head has been read or has failed, for the time in the log.
  Clock::time_point start_;
};

// Owns the I/O context and counts the open sessions. The count and the two flags decide in Accept
// whether another connection may be taken; Accept is tried again after each accept and whenever a
// session ends.
class Server {
 public:
  Server(Site& site, const ServerLimits& limits, const std::function<void(std::string_view)>& log)
      : site_(site), limits_(limits), log_(log) {}

  void Run(const ListenAddress& listen, const std::function<void(const std::string&, unsigned)>& started) {
    beast::error_code error;
    // make_address parses literal addresses and looks up no names, so localhost is replaced by
    // hand.
    const asio::ip::address address = asio::ip::make_address(listen.host == "localhost" ? "127.0.0.1" : listen.host, error);
    if (error) throw std::runtime_error("--listen: not an IP address: '" + listen.host + "'");
    const tcp::endpoint endpoint(address, listen.port);
    // Each step runs only if those before it succeeded, so `error` keeps the first failure for the
    // message.
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
      throw std::runtime_error("cannot listen on " + listen.host + ":" + std::to_string(listen.port) + ": " +
                               error.message());
    }
    signals_.add(SIGINT);
    signals_.add(SIGTERM);
    signals_.async_wait([this](beast::error_code, int) { Stop(); });
    // Asked of the socket, not taken from `listen`, because port 0 is replaced by a real port when
    // binding.
    const tcp::endpoint bound = acceptor_.local_endpoint();
    started(bound.address().to_string(), bound.port());
    Accept();
    io_.run();
  }

  // Called from Session's destructor, also for sessions that are destroyed with io_ after Stop. By
  // then the acceptor is gone, so the test of stopping_ must come before any new accept.
  void Closed() {
    --open_;
    if (!stopping_) Accept();
  }

  Site& site() { return site_; }
  const ServerLimits& limits() const { return limits_; }
  void Log(std::string_view line) { log_(line); }

 private:
  // One accept at a time, and none while the connections are at their most.
  void Accept() {
    if (accepting_ || stopping_ || open_ >= limits_.most_connections) return;
    accepting_ = true;
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
      accepting_ = false;
      if (stopping_) return;
      if (!error) {
        // Counted before the session exists, as its destructor takes the count back. Read is
        // called from outside the constructor because shared_from_this works only once a
        // shared_ptr owns the object.
        ++open_;
        std::make_shared<Session>(std::move(socket), *this)->Read();
      }
      Accept();
    });
  }

  // The flag is set first, so that neither a late accept handler nor a dying session starts a new
  // accept. Stopping the context drops responses that are still being written.
  void Stop() {
    stopping_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    io_.stop();
  }

  // Before the I/O objects: pending sessions, destroyed with the context,
  // still report their end here.
  Site& site_;
  ServerLimits limits_;
  std::function<void(std::string_view)> log_;
  std::size_t open_ = 0;
  bool accepting_ = false;
  bool stopping_ = false;
  // Declared before the acceptor and the signal set, which are built on it and must be destroyed
  // before it. The 1 tells Asio that one thread runs the context.
  asio::io_context io_{1};
  tcp::acceptor acceptor_{io_};
  asio::signal_set signals_{io_};
};

// The buffer may grow 4096 bytes past the header limit, with the defaults to 12288, so the
// parser's own limit is normally met first.
Session::Session(tcp::socket socket, Server& server)
    : stream_(std::move(socket)), server_(server), buffer_(server.limits().most_header_bytes + 4096) {}

Session::~Session() { server_.Closed(); }

void Session::Read() {
  // A parser takes one message only, so each request gets a new one. The buffer stays, since it
  // may already hold the start of the next request.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(server_.limits().most_header_bytes));
  stream_.expires_after(server_.limits().timeout);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
}

void Session::OnRead(beast::error_code error) {
  start_ = Clock::now();
  // The client has left or stayed silent too long, so there is nobody to answer. A kept connection
  // that sends no further request ends here too, by the timeout.
  if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
      error == asio::error::connection_reset || error == asio::error::operation_aborted) {
    Close();
    return;
  }
  if (error) {
    // A request line past the limit is a target too long (the parser has
    // not taken the line yet); headers past it, too many.
    unsigned status = 400;
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
      status = parser_->get().target().empty() ? 414 : 431;
    }
    Response response{status, "text/plain; charset=utf-8", "request refused\n", {}};
    Send("-", "-", std::move(response), false);
    return;
  }
  const http::request<http::empty_body>& request = parser_->get();
  const std::string method(request.method_string());
  const std::string target(request.target());
  Request asked;
  asked.method = method;
  asked.target = target;
  const auto host = request.find(http::field::host);
  // A Host header given twice counts as none, as it would be unclear which one holds.
  asked.has_host = host != request.end() && request.count(http::field::host) == 1;
  if (asked.has_host) asked.host = host->value();
  if (const auto language = request.find(http::field::accept_language); language != request.end()) {
    asked.accept_language = language->value();
  }
  std::string trouble;
  Response response = server_.site().Answer(asked, trouble);
  if (!trouble.empty()) server_.Log("corvane: " + trouble);
  // The web view takes no request body: one is refused, and the connection
  // closed rather than read.
  const bool has_body = !parser_->is_done();
  if (has_body && response.status < 400) response = Response{400, "text/plain; charset=utf-8", "request refused\n", {}};
  // Unread body bytes would be parsed as the next request's head, so the connection cannot be kept
  // after a body.
  const bool keep_alive = request.keep_alive() && !has_body && response.status < 400;
  Send(method, target, std::move(response), keep_alive);
}

void Session::Send(const std::string& method, const std::string& target, Response response, bool keep_alive) {
  // Shared with the handler below, because async_write only refers to the message, which must live
  // until the write is complete. 11 stands for HTTP/1.1.
  auto message = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
  message->set(http::field::server, "corvane");
  message->set(http::field::content_type, response.type);
  message->set(http::field::cache_control, "no-store");
  message->set("X-Content-Type-Options", "nosniff");
  message->set("X-Frame-Options", "DENY");
  message->set("Referrer-Policy", "no-referrer");
  message->set("Content-Security-Policy", kPolicy);
  if (response.status == 405) message->set(http::field::allow, "GET, HEAD");
  if (!response.filename.empty()) {
    message->set(http::field::content_disposition, "attachment; filename=\"" + response.filename + "\"");
  }
  // HEAD: the length of the body that GET would send, and no body.
  const std::size_t length = response.body.size();
  // The length was taken above because this move empties the body.
  if (method != "HEAD") message->body() = std::move(response.body);
  message->content_length(length);
  message->keep_alive(keep_alive);
  const unsigned status = response.status;
  stream_.expires_after(server_.limits().timeout);
  http::async_write(stream_, *message,
                    [self = shared_from_this(), message, method, target, status, keep_alive](beast::error_code error,
                                                                                            std::size_t) {
                      const double ms =
                          std::chrono::duration<double, std::milli>(Clock::now() - self->start_).count();
                      char took[32];
                      std::snprintf(took, sizeof took, "%.1f", ms);
                      self->server_.Log(method + " " + Printable(target) + " " + std::to_string(status) + " " + took +
                                        " ms");
                      // Without keep-alive no new operation is started, so the session dies with
                      // this handler and frees its place.
                      if (error || !keep_alive) {
                        self->Close();
                        return;
                      }
                      self->Read();
                    });
}

// Shuts down only the sending side, so the client sees the end behind the response; the socket
// itself closes with the session. Errors do not matter, as the peer may be gone already.
void Session::Close() {
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace

bool IsLoopback(std::string_view host) {
  if (host == "localhost") return true;
  beast::error_code error;
  const asio::ip::address address = asio::ip::make_address(std::string(host), error);
  return !error && address.is_loopback();
}

void RunServer(Site& site, const ListenAddress& listen, const ServerLimits& limits,
               const std::function<void(const std::string& address, unsigned port)>& started,
               const std::function<void(std::string_view line)>& log) {
  // Lives only for this call, so leftover sessions are destroyed before it returns; `site` has to
  // last until then.
  Server server(site, limits, log);
  server.Run(listen, started);
}

}  // namespace corvane::cli::serve
