// Moves and positions from the GUI are taken by chess's rules, not by the
// engine's own generator, through either protocol; the engine answers with a
// legal move afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

struct RulesCase {
    const char* what;
    std::string fen;
    std::string move;
    std::string after;
};

const std::vector<RulesCase> rulesCases = {
    // The rook on b8 attacks b1; the king never crosses it.
    {"queen-side castling, b-square attacked", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", "e1c1",
     "1r2k2r/8/8/8/8/8/8/2KR3R b k - 1 1"},
    {"king-side castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 9", "e8g8",
     "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 4 10"},
    {"under-promotion to a knight", "8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8n",
     "4N3/7k/8/8/8/8/8/4K3 b - - 0 1"},
    {"under-promotion with capture, upper case letter", "4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1", "b2a1R",
     "4k3/8/8/8/8/8/8/r3K3 w - - 0 2"},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
};

TEST(GuiMovesTest, ChessRulesThroughUci) {
    for (const RulesCase& c : rulesCases) {
        SCOPED_TRACE(c.what);
        EngineRun run({{"uci", std::nullopt},
                       {"position fen " + c.fen + " moves " + c.move, std::nullopt},
                       {"go depth 2", std::nullopt}});
        run.run();
        const ChessPosition& pos = run.session.game().position();
        EXPECT_EQ(fenText(pos), c.after);
        ASSERT_FALSE(run.output.lines.empty());
        const std::string& last = run.output.lines.back().text;
        ASSERT_EQ(last.rfind("bestmove ", 0), 0u) << last;
        EXPECT_TRUE(readUciMove(pos, movePart(last))) << last;
    }
}

TEST(GuiMovesTest, ChessRulesThroughXboard) {
    for (const RulesCase& c : rulesCases) {
        SCOPED_TRACE(c.what);
        EngineRun run({{"xboard", std::nullopt},
                       {"protover 2", std::nullopt},
                       {"new", std::nullopt},
                       {"force", std::nullopt},
                       {"setboard " + c.fen, std::nullopt},
                       {"usermove " + c.move, std::nullopt}});
        run.run();
        EXPECT_EQ(fenText(run.session.game().position()), c.after);
        // The features, nothing else.
        ASSERT_FALSE(run.output.lines.empty());
        EXPECT_EQ(run.output.lines.back().text, "feature done=1");
    }
}

TEST(GuiMovesTest, PromotionNeedsItsPieceAndMovesMustBeLegal) {
    // A pawn reaching the last row without a piece named, a king into check, a
    // castling through an attacked square, en passant a move too late.
    struct Bad {
        std::string fen;
        std::string move;
    };
    const std::vector<Bad> cases = {
        {"8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8"},   {"8/4P2k/8/8/8/8/8/4K3 w - - 0 1", "e7e8k"},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1d1"},   {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.fen + " " + c.move);
        EngineRun run({{"xboard", std::nullopt},
                       {"new", std::nullopt},
                       {"force", std::nullopt},
                       {"setboard " + c.fen, std::nullopt},
                       {"usermove " + c.move, std::nullopt}});
        run.run();
        ASSERT_EQ(run.output.lines.size(), 1u);
        EXPECT_EQ(run.output.lines[0].text, "Illegal move: " + c.move);
        EXPECT_EQ(fenText(run.session.game().position()), c.fen);
    }
}

// Plays a whole game from the start: the engine against an opponent that always
// plays its first legal move, every engine move checked for legality, until the
// game ends. The opponent is weak enough that the engine mates it.
class Opponent {
  public:
    // The opponent's answer to the engine's move, or nothing once the game is over.
    std::optional<ChessMove> answer(const std::string& engineMove) {
        const std::optional<ChessMove> m = readUciMove(pos, engineMove);
        EXPECT_TRUE(m) << "the engine played " << engineMove << " in " << fenText(pos);
        if (!m) return std::nullopt;
        play(*m);
        if (chessGameEnd(pos) != ChessEnd::None) return std::nullopt;
        const ChessMove reply = chessLegalMoves(pos).front();
        play(reply);
        return reply;
    }
    void play(const ChessMove& m) {
        playChessMove(pos, m);
        moves += " " + uciText(m);
        ++plies;
    }
    ChessPosition pos = standardStart();
    std::string moves;
    int plies = 0;
};

constexpr int mostPlies = 300;

TEST(GuiMovesTest, AWholeGameToMateThroughUci) {
    Opponent opponent;
    EngineRun run({{"uci", std::nullopt}, {"ucinewgame", std::nullopt}});
    bool over = false;
    // After each bestmove: the opponent's answer, the position and the next go.
    std::function<std::optional<std::string>()> next;
    bool sendGo = false;
    next = [&]() -> std::optional<std::string> {
        if (sendGo) {
            sendGo = false;
            return std::string("go depth 3");
        }
        if (over || opponent.plies > mostPlies) return std::nullopt;
        const std::string last = run.output.lines.empty() ? "" : run.output.lines.back().text;
        if (last.rfind("bestmove ", 0) == 0 && !opponent.answer(movePart(last))) {
            over = true;
            return std::nullopt;
        }
        sendGo = true;
        return "position startpos moves" + opponent.moves;
    };
    run.input.more = next;
    run.run();
    EXPECT_TRUE(over) << opponent.moves;
    EXPECT_EQ(chessGameEnd(opponent.pos), ChessEnd::Checkmate) << opponent.moves;
    // The engine, White, gave the mate.
    EXPECT_EQ(opponent.pos.sideToMove, Black) << opponent.moves;
}

TEST(GuiMovesTest, AWholeGameToMateThroughXboard) {
    Opponent opponent;
    EngineRun run({{"xboard", std::nullopt},
                   {"protover 2", std::nullopt},
                   {"new", std::nullopt},
                   {"sd 3", std::nullopt},
                   {"force", std::nullopt},
                   {"go", std::nullopt}});
    std::string result;
    std::size_t seen = 0;
    run.input.more = [&]() -> std::optional<std::string> {
        std::optional<ChessMove> reply;
        for (; seen < run.output.lines.size(); ++seen) {
            const std::string& line = run.output.lines[seen].text;
            if (line.rfind("move ", 0) == 0) {
                reply = opponent.answer(movePart(line));
            } else if (line.rfind("feature ", 0) != 0) {
                result = line;
            }
        }
        if (!result.empty() || !reply || opponent.plies > mostPlies) return std::nullopt;
        return "usermove " + uciText(*reply);
    };
    run.run();
    EXPECT_EQ(result, "1-0 {White mates}") << opponent.moves;
    EXPECT_EQ(chessGameEnd(opponent.pos), ChessEnd::Checkmate) << opponent.moves;
}

}  // namespace
}  // namespace vantrell::testing
