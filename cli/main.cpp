// corvane: the command line over the serial engine.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "file_io.h"
#include "help_text.h"
#include "progress.h"
#include "store.h"
#include "temporary_files.h"
#include "text_encoding.h"

#ifdef _WIN32
// Arguments are taken as given: no wildcard expansion by the C run-time.
extern "C" {
int _dowildcard = 0;
}
#endif

namespace corvane::cli {
namespace {

// Exit statuses, as grep and diff give them: 0 done and everything valid,
// 1 done and something invalid (a command's own verdict), 2 trouble: a bad
// argument, an input or output error, not enough memory.
constexpr int kExitTrouble = 2;

int Run(const std::vector<std::string_view>& args) {
  const ParseResult parsed = ParseArguments(args);
  switch (parsed.kind) {
    case ParseResult::Kind::Help:
      OutputFile::Create(kStandardStream).Write(parsed.text);
      return 0;
    case ParseResult::Kind::Error:
      WriteStandardError(parsed.text);
      return kExitTrouble;
    case ParseResult::Kind::Run:
      break;
  }
  const Invocation& invocation = parsed.invocation;
  Progress progress(std::string(CommandName(invocation.command)),
                    invocation.command == Command::Generate ? "entries" : "bytes", StandardErrorIsTerminal(),
                    WriteStandardError);
  int status = 0;
  try {
    switch (invocation.command) {
      case Command::Generate: status = RunGenerate(invocation, progress); break;
      case Command::Complete: status = RunComplete(invocation, progress); break;
      case Command::Check: status = RunCheck(invocation, progress); break;
      case Command::Info: status = RunInfo(invocation, progress); break;
      case Command::Ledger: status = RunLedger(invocation, progress); break;
    }
  } catch (...) {
    progress.Finish();  // the error message starts on a line of its own
    throw;
  }
  progress.Finish();
  return status;
}

}  // namespace
}  // namespace corvane::cli

int main(int argc, char** argv) {
  using namespace corvane::cli;
  // An interrupted run leaves no temporary file behind.
  corvane::RemoveTemporaryFilesOnInterrupt();
  PrepareStandardStreams();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return Run(args);
  } catch (const IoError& error) {
    WriteStandardError(std::string("corvane: ") + error.what() + "\n");
    return kExitTrouble;
  } catch (const corvane::ledger::LedgerError& error) {
    // The ledger's texts are UTF-8 (its location, names that it holds).
    WriteStandardError("corvane: " + corvane::AnsiFromUtf8(error.what()) + "\n");
    return kExitTrouble;
  } catch (const std::bad_alloc&) {
    WriteStandardError("corvane: not enough memory\n");
    return kExitTrouble;
  } catch (const std::system_error& error) {
    // A thread that cannot start for want of room for its stack (a memory
    // limit) is a lack of memory, as the system reports it (EAGAIN).
    const bool memory = error.code() == std::errc::resource_unavailable_try_again;
    WriteStandardError(std::string("corvane: ") + (memory ? "not enough memory" : error.what()) + "\n");
    return kExitTrouble;
  } catch (const std::exception& error) {  // a limit of the program, such as the most identifiers it compares
    WriteStandardError(std::string("corvane: ") + error.what() + "\n");
    return kExitTrouble;
  }
}
