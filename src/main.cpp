// Starts the program: reads the command line, prints the help when asked, and
// otherwise plays on the terminal (or plainly when stdout is not a terminal).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/mouse.h"
#include "game/record.h"
#include "platform/terminal/plain_console.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/terminal_mouse.h"
#include "server/server_config.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    using namespace vantrell;
    const std::vector<std::string> parameters(argv + 1, argv + argc);
    const CommandLine commandLine = parseCommandLine(parameters);
    if (commandLine.helpRequested) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }

    if (!commandLine.conflict.empty()) {
        std::fprintf(stderr, "vantrell: %s\n", commandLine.conflict.c_str());
        return 2;
    }

    // /server reads server.cfg as the command line is read; without it nothing is dialled.
    ServerConfig serverConfig;
    if (commandLine.serverConfigRequested) {
        std::string error;
        if (!loadServerConfig(std::filesystem::current_path(), serverConfig, &error) ||
            !loadServerLogIn(std::filesystem::current_path(), serverConfig.logIn, &error)) {
            std::fprintf(stderr, "vantrell: %s\n", error.c_str());
            return 2;
        }
    }

    // Every mode writes game records (a local game, a suite run and the server's
    // games alike): a folder that cannot take them is told now, not after the first
    // move has been played.
    {
        std::string error;
        if (!recordFilesWritable(&error)) {
            std::fprintf(stderr, "vantrell: %s\n", error.c_str());
            return 1;
        }
    }

    std::unique_ptr<Console> console;
    std::unique_ptr<Mouse> mouse;
    if (isatty(STDOUT_FILENO)) {
        TerminalConsole::OpenResult opened = TerminalConsole::open();
        if (!opened.console) {
            std::fprintf(stderr, "%s\n", opened.error.c_str());
            return 1;
        }
        if (!commandLine.settings.useKeyboard) {
            mouse = std::make_unique<TerminalMouse>(*opened.console);
        }
        console = std::move(opened.console);
    } else {
        console = std::make_unique<PlainConsole>(STDIN_FILENO, stdout);
    }
    if (!mouse) mouse = std::make_unique<NoMouse>();

    const bool onTerminal = console->isTerminal();
    int status = 0;
    std::string failure;
    std::vector<std::string> laterMessages;
    std::vector<std::uint8_t> gamesWritten;
    std::vector<std::uint8_t> startsSaved;
    {
        Program program(std::move(console), std::move(mouse));
        program.applyCommandLine(commandLine, serverConfig);
        // scripts/play.sh plays in a folder of its own and names the one it was
        // started in, where a suite given with a path is meant to be found.
        Settings& settings = program.game().settings;
        if (const char* startFolder = std::getenv("VANTRELL_START_DIR"); startFolder != nullptr) {
            settings.testSuitePath = resolveSuitePath(settings.testSuiteName, startFolder);
        }
        try {
            status = program.run();
        } catch (const std::exception& e) {
            failure = e.what();
            status = 1;
        }
        laterMessages = program.laterMessages();
        gamesWritten = program.game().record.filesWritten;
        startsSaved = program.game().record.startsSaved;
    }  // the terminal is given back here, before any message is printed
    for (const std::string& message : laterMessages) {
        std::fprintf(stderr, "vantrell: %s\n", message.c_str());
    }
    if (!failure.empty()) std::fprintf(stderr, "vantrell: %s\n", failure.c_str());
    // The full-screen view left nothing behind: say where the games went.
    if (onTerminal) {
        std::error_code unknown;
        const std::filesystem::path folder = std::filesystem::current_path(unknown);
        const char* home = std::getenv("HOME");
        const std::string saved = savedGamesLine(gamesWritten, unknown ? "." : folder.string(),
                                                 home != nullptr ? home : "", startsSaved);
        if (!saved.empty()) std::printf("%s\n", saved.c_str());
    }
    return status;
}
