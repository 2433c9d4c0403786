// corvane ledger serve: the web view of one ledger, read-only, until
// interrupted.
#include "serve_command.h"

#include "file_io.h"
#include "http_server.h"
#include "ledger_session.h"
#include "site.h"
#include "text_encoding.h"

namespace corvane::cli {

// A malformed listen address returns 2 before the ledger is looked for; a missing ledger leaves by
// exception instead. The 0 comes only after RunServer has returned.
int RunServe(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  const std::optional<serve::ListenAddress> listen = serve::ParseListen(options.listen);
  if (!listen) {
    WriteStandardError("corvane: --listen: not ADDRESS:PORT: '" + options.listen + "'\n");
    return 2;
  }
  const std::optional<std::string> location = LedgerLocation(options);
  if (!location) throw ledger::LedgerError("no ledger: give --ledger LEDGER or set CORVANE_LEDGER");
  const std::string utf8_location = Utf8FromAnsi(*location);
  // The lambda holds its own copy of the location because Site calls it again whenever it has to
  // reopen the ledger.
  serve::Site site([utf8_location] { return ledger::OpenStore(utf8_location, false, true); }, *listen,
                   serve::IsLoopback(listen->host));
  // Opened now, so that a ledger that cannot be read stops the server before it listens.
  const std::string where = site.Where();
  serve::RunServer(
      site, *listen, serve::ServerLimits{},
      [&](const std::string& address, unsigned port) {
        // Keeps the host as asked for and takes the port really in use. Site compares Host headers
        // with this port, so after a request for port 0 it would otherwise refuse the URL printed
        // below.
        serve::ListenAddress bound = *listen;
        bound.port = static_cast<std::uint16_t>(port);
        site.Listening(bound);
        // An IPv6 address needs brackets in a URL, or its colons would run into the port's.
        const std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
        WriteStandardError("corvane: serving the ledger " + AnsiFromUtf8(where) + " at http://" + host + ":" +
                           std::to_string(port) + "/ (Ctrl+C stops)\n");
      },
      [](std::string_view line) { WriteStandardError(AnsiFromUtf8(line) + "\n"); });
  WriteStandardError("corvane: stopped\n");
  return 0;
}

}  // namespace corvane::cli
