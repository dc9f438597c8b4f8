// Server text at 115200 baud: a burst of whispers followed by the opponent's
// move, on a port opened as chess-server mode opens it. The test plays the far
// end on the console's virtual clock: every pause of the program lets the bytes
// of that time reach the UART, one character time (87 us) each, and a far end
// that honours RTS stops while the program holds it back.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "platform/pc/pc_emulator.h"
#include "server/board_line.h"
#include "shell/program_state.h"
#include "support/memory_console.h"
#include "support/serial_line_memory.h"

namespace vantrell {
namespace {

constexpr int bytesPerSecond = 11520;  // 115200 baud, ten bits a character

// A memory line whose carrier the far end drops when it gives up.
class FarEndLine : public MemoryLine {
  public:
    LineStatus status() override {
        LineStatus s = MemoryLine::status();
        s.carrier = s.carrier && carrier;
        return s;
    }
    bool carrier = true;
};

// The console's pauses are when the line's bytes arrive.
class LineSpeedConsole : public MemoryConsole {
  public:
    void delay(int milliseconds) override {
        MemoryConsole::delay(milliseconds);
        elapsedMs += milliseconds;
        const long due = elapsedMs * bytesPerSecond / 1000;
        while (delivered < due && next < text.size()) {
            if (honoursRts && (pc->uart(Com1).modemControl() & 0x02) == 0) break;
            pc->receiveByte(Com1, static_cast<std::uint8_t>(text[next++]));
            ++delivered;
        }
        delivered = std::max(delivered, due);  // the line does not save up idle time
        // Everything sent and a virtual minute more: the far end hangs up, so that
        // a program still waiting for a lost move ends the test.
        if (next == text.size() && elapsedMs > quietSince + 60000) line->carrier = false;
        if (next < text.size()) quietSince = elapsedMs;
    }

    EmulatedPc* pc = nullptr;
    FarEndLine* line = nullptr;
    std::string text;  // what the far end sends, from the first pause on
    bool honoursRts = true;
    std::size_t next = 0;
    long elapsedMs = 0;
    long delivered = 0;
    long quietSince = 0;
};

// 6,000 bytes of whispers, as a busy game's kibitzers send them.
std::string whisperBurst() {
    const std::string whisper =
        "Bob(1700)[7] whispers: 12 +0.31 Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7 Re1 b5 Bb3 d6\n\r";
    std::string burst;
    while (burst.size() + whisper.size() <= 6000) burst += whisper;
    return burst + std::string(6000 - burst.size(), '.');
}

const std::string opponentMoved =
    "\n\r<12> rnbqkbnr pppp-ppp -------- ----p--- ----P--- -------- PPPP-PPP RNBQKBNR W 4 1 1 1 "
    "1 0 7 Vantrell Alice 1 5 0 39 39 300 290 2 P/e7-e5 (0:05) e5 0 0 0\n\r";

struct BurstRun {
    bool moveTaken = false;
    std::uint32_t lost = 0;
    std::string shown;
};

// The program waits for the opponent's board line after busyMs of work of its
// own (a think) during which nobody reads the line.
BurstRun runBurst(bool honoursRts, int busyMs) {
    auto far = std::make_unique<FarEndLine>();
    FarEndLine* line = far.get();
    EmulatedPc pc({std::move(far), nullptr, nullptr}, PcOptions{false, nullptr});
    LineSpeedConsole con;
    con.pc = &pc;
    con.line = line;
    con.honoursRts = honoursRts;
    con.text = whisperBurst() + opponentMoved;

    ProgramState state;
    state.attach(&con, nullptr);
    Game& g = state.game;
    setPieceValues(g.pos);
    std::string error;
    EXPECT_TRUE(
        readFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", g.pos, &error))
        << error;
    g.pos.computerColor = White;
    g.pos.opponentColor = Black;
    state.clocks = ServerClocks{300, 300, 0};

    ServerSession session;
    session.config.serverPort = Com1;
    session.config.serverBaud = 11;  // 115200
    session.serial.io = &pc;
    openLink(session, con);
    g.server = session.side.get();
    g.engine.ponderWatch = session.side.get();

    con.delay(busyMs);
    applyNextBoardLine(g, state.clocks, *session.link, *session.side);

    BurstRun run;
    run.moveTaken = g.pos.board[5][4] == BlackPawn && !g.progress.gameOver;
    run.lost = session.serial.ports[Com1].droppedBytes;
    run.shown = con.textFlow;
    closeLink(session);
    return run;
}

// Whatever the program was doing when the burst began, the opponent's move
// after it is taken; where the far end ignores RTS and the ring overflows while
// the program is busy, the screen says how much was lost.
TEST(LineSpeedTest, ABurstOfWhispersThenTheOpponentsMove) {
    const struct {
        bool honoursRts;
        int busyMs;
        bool lossExpected;
    } cases[] = {
        {true, 0, false},     // waiting for the move as the burst comes
        {false, 0, false},    // the reader keeps up without being asked to
        {true, 3000, false},  // thinking: RTS holds the far end back
        {false, 3000, true},  // thinking, and the far end does not stop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "honours RTS " << c.honoursRts << ", busy " << c.busyMs << " ms");
        const BurstRun run = runBurst(c.honoursRts, c.busyMs);
        const bool saidSo =
            run.shown.find(" characters from the server were lost") != std::string::npos;
        if (!c.lossExpected) {
            EXPECT_TRUE(run.moveTaken);
            EXPECT_EQ(run.lost, 0u);
            EXPECT_FALSE(saidSo);
        } else {
            EXPECT_GT(run.lost, 0u);
            EXPECT_NE(run.shown.find("*** " + std::to_string(run.lost) +
                                     " characters from the server were lost"),
                      std::string::npos)
                << run.shown.substr(0, 400);
        }
    }
}

}  // namespace
}  // namespace vantrell
