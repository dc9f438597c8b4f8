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

#include "board/printable.h"
#include "board/random_numbers.h"
#include "engine/engine_game.h"
#include "engine/engine_io.h"
#include "engine/move_time.h"
#include "engine/options.h"

namespace vantrell {

class EngineSession final : private ThinkListener {
  public:
    EngineSession(LineInput& input, LineOutput& output, MillisecondClock& clock,
                  RandomNumbers& random);

    // Answers the GUI until it says quit or its input ends.
    void run();

    EngineGame& game() { return game_; }

    // The options offered to the GUI, both protocols.
    static const std::vector<EngineOption>& options();
    // Sets the named option to the value text; false, with error, when there is no
    // such option or the value does not fit it.
    bool setOption(std::string_view name, std::string_view value, std::string* error);

  private:
    enum class Protocol { Undecided, Uci, Xboard };

    // The next line to answer: one set aside while thinking, else the input's.
    std::optional<std::string> nextLine();
    void handle(const std::string& line);
    // Every answer is one line whatever it echoes of the GUI's text: a control
    // byte (a CR inside a command, say) is written escaped.
    void say(std::string_view line) { output_.writeLine(printableText(line)); }

    // UCI.
    void uciCommand(const std::vector<std::string>& words, const std::string& line);
    void uciPosition(const std::vector<std::string>& words);
    void uciSetOption(const std::vector<std::string>& words);
    void uciGo(const std::vector<std::string>& words);
    void uciPerft(int depth);
    void uciWhileThinking(const std::vector<std::string>& words, const std::string& line);
    void uciIteration(const IterationLine& line);

    // Acts on an option's value once it is taken.
    void applyOption(const EngineOption& option, const std::string& value);
    // xboard's memory command: the megabytes the strong search's table may take
    // (false for any other command).
    bool xboardMemory(const std::vector<std::string>& words, const std::string& line);

    // xboard.
    void xboardCommand(const std::vector<std::string>& words, const std::string& line);
    void xboardUserMove(const std::string& text);
    void xboardLevel(const std::vector<std::string>& words, const std::string& line);
    void xboardSetBoard(const std::string& line);
    void xboardThinkAndMove();
    // The time and depth of a think for the side to move, from the clocks or st and sd.
    ThinkLimits xboardLimits() const;
    // Gives the decided move (or resigns) and plays it; the move to ponder on
    // next when pondering is on and the game goes on.
    std::optional<ChessMove> xboardGiveMove(const Decision& decision);
    // Thinks on the opponent's time with the predicted reply played; gives the
    // answer when the opponent plays it (and returns the next move to ponder on),
    // otherwise takes it back.
    std::optional<ChessMove> xboardPonder(const ChessMove& predicted);
    // A move the opponent sent while the engine pondered (or waited with its
    // answer): a hit, or a miss with the line kept to be answered afterwards.
    void xboardPonderReply(const std::string& text, const std::string& line, bool atFront);
    // Analysis of the position in hand until something changes it or exit.
    void xboardAnalyse();
    void xboardStat();
    void xboardDrawOffered();
    void xboardWhileAnalysing(const std::vector<std::string>& words, const std::string& line);
    void xboardWhilePondering(const std::vector<std::string>& words, const std::string& line);
    void xboardWhileThinking(const std::vector<std::string>& words, const std::string& line);
    void xboardIteration(const IterationLine& line);
    // Announces the end of the game when the position on the board ends it;
    // true when it does.
    bool xboardGameEnded();

    // ThinkListener.
    void iterationDone(const IterationLine& line) override;
    void lineWhileThinking(const std::string& line) override;
    void inputEnded() override;
    void rootMoveStarted(const ChessMove& move, int number, int depth, std::int64_t ms) override;
    void progress(std::uint64_t nodes, std::int64_t ms) override;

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
    // The last position command was taken (a rejected one leaves no position).
    bool uciHasPosition_ = true;
    // Options. Milliseconds of every clock kept for the line to the GUI; the
    // book's switch; analysis (no book move: the search's own view).
    std::int64_t moveOverhead_ = defaultMoveOverhead;
    bool ownBook_ = true;
    bool analyseMode_ = false;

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
    // analyze: on; the analysis of the position in hand ended by itself; the
    // think under way was stopped by the GUI.
    bool xbAnalyzing_ = false;
    bool xbAnalysisDone_ = false;
    bool xbAnalysisStopped_ = false;
    // hard: ponder after each move; the pondering under way, on which predicted
    // move from which position; what became of it.
    bool xbPonder_ = false;
    bool xbPondering_ = false;
    ChessMove xbPredicted_{};
    ChessPosition xbPonderFrom_{};
    bool xbPonderHit_ = false;
    bool xbPonderMiss_ = false;
    // The engine's score (for the side it plays) at its last iteration, and how
    // many of its moves in a row were played at a score below the resigning line.
    std::int32_t xbLastScore_ = 0;
    bool xbScoreThisThink_ = false;
    int xbLostMoves_ = 0;
};

}  // namespace vantrell
