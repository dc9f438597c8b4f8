// Chess's draws in the engine's search: a position that stands again, in the
// GUI's game or along the line searched, and the fifty-move rule, are draws; the
// side ahead keeps clear of them and the side behind steers into them. A mate
// still counts when the fifty moves have passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

struct Answer {
    std::string move;
    std::string lastInfo;
};

Answer answerTo(const std::string& position, const std::string& go) {
    EngineRun run({{"uci", std::nullopt}, {position, std::nullopt}, {go, std::nullopt}});
    run.run();
    Answer answer;
    for (const EngineLine& line : run.output.lines) {
        if (line.text.rfind("info depth", 0) == 0) answer.lastInfo = line.text;
        if (line.text.rfind("bestmove ", 0) == 0) answer.move = movePart(line.text);
    }
    return answer;
}

// The rook has checked back and forth; the white side is five pawns up.
const std::string shuffled =
    "position fen 3k4/7R/5pB1/5K2/4PP1p/8/7r/8 w - - 1 48 moves h7h8 d8e7 h8h7 e7d8 h7h8 d8e7";

TEST(ChessDrawsTest, TheSideAheadDoesNotRepeat) {
    for (const std::string go : {"go depth 3", "go depth 6", "go movetime 2000"}) {
        SCOPED_TRACE(go);
        const Answer answer = answerTo(shuffled, go);
        // h8h7 would let e7d8 stand the first position for the third time.
        EXPECT_NE(answer.move, "h8h7");
        EXPECT_NE(answer.move, "");
        EXPECT_NE(answer.lastInfo.find(" score cp 5"), std::string::npos) << answer.lastInfo;
    }
}

TEST(ChessDrawsTest, TheSideBehindTakesTheRepetition) {
    const Answer answer = answerTo(shuffled + " h8h7", "go depth 4");
    EXPECT_EQ(answer.move, "e7d8");
    EXPECT_NE(answer.lastInfo.find(" score cp 0 "), std::string::npos) << answer.lastInfo;
}

TEST(ChessDrawsTest, FiftyMoves) {
    // On the 99th half-move only the pawn's move keeps the game going.
    const Answer pawn = answerTo("position fen 4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", "go depth 5");
    EXPECT_TRUE(pawn.move == "e2e3" || pawn.move == "e2e4") << pawn.move;
    // The count comes from the moves too: 98 in the FEN and two more.
    const Answer counted = answerTo(
        "position fen 4k3/8/8/8/8/8/4P3/R3K3 w - - 97 80 moves a1a2 e8d8 a2a1 d8e8", "go depth 5");
    EXPECT_TRUE(counted.move == "e2e3" || counted.move == "e2e4") << counted.move;
    // A capture starts the count again.
    const Answer capture =
        answerTo("position fen 4k3/8/8/8/8/8/r3P3/R3K3 w - - 99 80", "go depth 3");
    EXPECT_EQ(capture.move, "a1a2");
    // A mate on the hundredth half-move is a mate.
    const Answer mate = answerTo("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", "go depth 3");
    EXPECT_EQ(mate.move, "a1a8");
    EXPECT_NE(mate.lastInfo.find(" score mate 1 "), std::string::npos) << mate.lastInfo;
}

}  // namespace
}  // namespace vantrell::testing
