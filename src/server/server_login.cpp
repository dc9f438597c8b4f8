/*
 * Settles by stat whether a log-in file exists and whether its type, owner and mode allow its use,
 * and only then opens it and takes its first two lines. A true result with out empty means there
 * is no automatic log-in; a refusal returns false with its reason passed to setError.
 */
#include "server/server_login.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "board/error_text.h"

namespace vantrell {

namespace {

// One line of the file without its line end.
bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // getline drops only the LF and the stream is binary, so a CR LF line still ends in CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

bool loadServerLogIn(const std::filesystem::path& folder, std::optional<ServerLogIn>& out,
                     std::string* error) {
    out.reset();
    const std::filesystem::path file = folder / serverLogInFileName;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return true;  // no file: log in by hand
    const std::string name = file.string();
    if (!S_ISREG(info.st_mode)) {
        setError(error, name + " is not a plain file; it is not used");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        setError(error, name + " belongs to another user; it is not used");
        return false;
    }
    // One group or other bit is enough to refuse: 0640 leaves 040, while 0600 leaves 0.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        setError(error, name + " can be read or changed by others than its owner (chmod 600 " +
                            name + " makes it private); it is not used");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    ServerLogIn logIn;
    // An empty second line passes as an empty password; an absent one fails the read.
    if (!in || !readLine(in, logIn.handle) || !readLine(in, logIn.password) ||
        logIn.handle.empty()) {
        setError(error,
                 name + " must hold the handle on its first line and the password on its second");
        return false;
    }
    out = std::move(logIn);
    return true;
}

}  // namespace vantrell
