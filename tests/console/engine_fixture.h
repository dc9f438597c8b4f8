// A fresh engine on the in-memory console, set up from FEN fields, working in a
// folder of its own so that the game record files of one test stay apart.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../support/temp_dir.h"
#include "board/fen.h"
#include "board/position.h"
#include "console/memory_console.h"
#include "search/engine.h"

namespace vantrell {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.emplace();
        e.console = &con;
        setPieceValues(e.pos);
    }

    void TearDown() override { folder_.reset(); }

    // Starts over: a new engine and console in a new folder.
    void restart() {
        TearDown();
        e = Engine{};
        con = MemoryConsole{};
        SetUp();
    }

    // Sets up the position; the person plays `person`, the computer the other side.
    void setUp(const std::string& fen, Color person) {
        std::string error;
        ASSERT_TRUE(loadPositionFields(e.pos, fen, &error)) << error;
        e.pos.opponentColor = person;
        e.pos.computerColor = otherColor(person);
    }

    // The whole content of a file in the test's folder ("" when missing).
    static std::string fileText(const std::string& name) { return testing::readFileBytes(name); }

    // The character at a square's letter position on the large board.
    char squareLetter(int file, int row) const {
        return con.screen.cell(5 * (file - 1) + 3, 3 * (row - 1) + 3).ch;
    }

    MemoryConsole con;
    Engine e;
    std::optional<testing::TempDirectory> folder_;
};

}  // namespace vantrell
