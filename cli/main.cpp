// corvane-cli: rebuilds the country list, looks up callsigns and places, and converts locators
// with the same code as the window. Each command lives in its own file; this wires them up.

#include <cstddef>
#include <cstdio>
#include <iostream>

#include "cli/command_line.h"
#include "cli/rotate_command.h"
#include "cli/spots_command.h"
#include "cli/update_command.h"
#include "cli/wsjtx_command.h"
#include "platform/console.h"
#include "platform/huge_pages.h"
#include "platform/version.h"

// No exception leaves main: one that the handlers at the end of the body do not take (thrown
// while the commands are set up, or while an error is reported) ends the run with status 1.
int main(int argc, char** argv) try {
  using namespace corvane::cli;
  // resolve, lookup and check fill some 20 MB before their first answer (the country list, the
  // zones, Club Log's records and their indexes): huge pages spare most of its page faults.
  corvane::platform::UseHugePagesForTheHeap(std::size_t{30} << 20);
  corvane::platform::UseEngineTextOnStandardStreams();
  CLI::App app("corvane-cli", "corvane-cli");
  app.set_help_flag("-h,--help", "shows the help text");
  app.require_subcommand(0, 1);
  Commands commands(app);
  AddRebuildCommand(commands);
  AddUpdateCommand(commands);
  AddLookupCommand(commands);
  AddResolveCommand(commands);
  AddCheckCommand(commands);
  AddRotateCommand(commands);
  AddGeoCommands(commands);
  AddSpotsCommand(commands);
  AddWsjtxCommand(commands);

  bool version = false;
  app.add_flag("--version", version, "shows the version");
  // `corvane-cli help [COMMAND]`, as `corvane-cli [COMMAND] --help`.
  std::string helpCommand;
  app.add_subcommand("help", "shows the help text")
      ->group("")
      ->add_option("COMMAND", helpCommand, "the command to explain");

  // Points to the help of the command given, if any.
  auto usage = [&commands](const std::string& message) {
    const std::string command = commands.ParsedName();
    std::cerr << "corvane-cli: " << message << "\nTry 'corvane-cli "
              << (command.empty() ? "" : command + " ") << "--help'.\n";
    return kUsage;
  };
  try {
    app.parse(argc, argv);
    if (app.got_subcommand("help")) {
      std::cout << commands.HelpOf(helpCommand);
      return kSuccess;
    }
    if (version) {
      std::cout << "corvane-cli " << corvane::platform::GetVersionString() << '\n';
      return kSuccess;
    }
    return commands.RunParsed();
  } catch (const CLI::CallForHelp&) {
    std::cout << commands.HelpText();
    return kSuccess;
  } catch (const CLI::ParseError& error) {
    return usage(error.what());
  } catch (const UsageError& error) {
    return usage(error.message);
  } catch (const std::exception& error) {
    ReportError(error.what());
    return kFailure;
  }
} catch (const std::exception& error) {
  std::fprintf(stderr, "corvane-cli: %s\n", error.what());
  return corvane::cli::kFailure;
} catch (...) {
  std::fputs("corvane-cli: unknown error\n", stderr);
  return corvane::cli::kFailure;
}
