// The server's own notices that the program acts on, told apart from what
// players type: a challenge to the program's account, a match agreed, a request
// to abort the game. Each is recognised at the start of a line that is not chat,
// so that a tell, say, whisper, kibitz, shout or channel line quoting one is
// never taken for it.
#pragma once

#include <string_view>

namespace vantrell {

// The last line of a board the server shows in style 10, as the echo of the
// program's move is.
constexpr std::string_view styleTenBoardEnd = ">10<";

// "You can "accept" or "decline", or propose different parameters.": the
// second line of a challenge to the program's account.
bool isChallengeNotice(std::string_view line);

// "NAME accepts your challenge." (or any line whose first word is a handle and
// whose second word is "accepts"): a game of the program's account is agreed.
bool isGameAgreedNotice(std::string_view line);

// "NAME would like to abort the game; type "abort" to accept.".
bool isAbortRequest(std::string_view line);

// Whether the line is a player's text: a tell, say, whisper, kibitz, shout or a
// channel line ("Alice(50): text", "Alice(TM)(49): text").
bool isPlayerText(std::string_view line);

}  // namespace vantrell
