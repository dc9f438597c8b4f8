// The engine program's conversation with a chess GUI. The first command chooses
// the protocol: "uci" for UCI, "xboard" (or "protover") for xboard/CECP. The
// session reads the GUI's lines, answers them and, when the engine is to move,
// thinks with the program's book and search; the lines that arrive meanwhile are
// looked at while it thinks, so that stop, ?, isready and quit are answered at once.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/random_numbers.h"
#include "engine/engine_game.h"
#include "engine/engine_io.h"

namespace vantrell {

class EngineSession final : private ThinkListener {
  public:
    EngineSession(LineInput& input, LineOutput& output, MillisecondClock& clock,
                  RandomNumbers& random);

    // Answers the GUI until it says quit or its input ends.
    void run();

    EngineGame& game() { return game_; }

  private:
    enum class Protocol { Undecided, Uci, Xboard };

    // The next line to answer: one set aside while thinking, else the input's.
    std::optional<std::string> nextLine();
    void handle(const std::string& line);
    void say(std::string_view line) { output_.writeLine(line); }

    // UCI.
    void uciCommand(const std::vector<std::string>& words, const std::string& line);
    void uciPosition(const std::vector<std::string>& words);
    void uciSetOption(const std::vector<std::string>& words);
    void uciGo(const std::vector<std::string>& words);
    void uciWhileThinking(const std::vector<std::string>& words, const std::string& line);
    void uciIteration(const IterationLine& line);

    // The options of the strong search, alike in both protocols: Style (Classic,
    // Strong), Hash (megabytes) and Clear Hash. Nothing when the value is taken,
    // otherwise why not.
    std::optional<std::string> setStrongOption(const std::string& name, const std::string& value);
    // xboard: the features that announce them, and the option and memory
    // commands for them (false for any other command or option).
    static std::string xboardStrongFeatures();
    bool xboardStrongCommand(const std::vector<std::string>& words, const std::string& line);

    // xboard.
    void xboardCommand(const std::vector<std::string>& words, const std::string& line);
    void xboardUserMove(const std::string& text);
    void xboardLevel(const std::vector<std::string>& words, const std::string& line);
    void xboardSetBoard(const std::string& line);
    void xboardThinkAndMove();
    void xboardWhileThinking(const std::vector<std::string>& words, const std::string& line);
    void xboardIteration(const IterationLine& line);
    // Announces the end of the game when the position on the board ends it;
    // true when it does.
    bool xboardGameEnded();

    // ThinkListener.
    void iterationDone(const IterationLine& line) override;
    void lineWhileThinking(const std::string& line) override;
    void inputEnded() override;

    LineInput& input_;
    LineOutput& output_;
    MillisecondClock& clock_;
    EngineGame game_;
    Protocol protocol_ = Protocol::Undecided;
    std::deque<std::string> setAside_;
    bool quit_ = false;

    // UCI: the think under way waits for stop (go infinite, go ponder) or for
    // ponderhit, which then gives it its time.
    bool uciWaitForStop_ = false;
    bool uciPondering_ = false;
    bool uciGoInfinite_ = false;
    std::int64_t uciPonderBudget_ = -1;

    // xboard.
    bool xbForce_ = false;
    Color xbEngineColor_ = Black;
    bool xbPost_ = false;
    int xbMovesPerControl_ = 40;
    std::int64_t xbBaseMilliseconds_ = 5 * 60 * 1000;
    std::int64_t xbIncrementMilliseconds_ = 0;
    std::int64_t xbMoveMilliseconds_ = 0;  // st; 0: the clocks decide
    int xbDepth_ = 0;                      // sd; 0: none
    std::int64_t xbMyTime_ = -1;           // the last time and otim, in milliseconds
    std::int64_t xbTheirTime_ = -1;
    bool xbAbandonMove_ = false;  // force, new, result or quit came while thinking
    bool xbGameOver_ = false;
};

}  // namespace vantrell
