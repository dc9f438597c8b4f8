// vantrell-makebook: builds the opening book files from PGN or plain move lines.
#include <iostream>
#include <string_view>
#include <vector>

#include "book/makebook.h"

// Turns the command line into options and passes them to the book builder. Help prints to standard
// output and exits with 0, a bad argument reports on standard error with 2, and a run returns the
// builder's own result.
int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    vantrell::MakeBookOptions options;
    std::string message;
    switch (vantrell::parseMakeBookArgs(args, options, &message)) {
        case vantrell::MakeBookArgs::Help:
            std::cout << vantrell::makeBookUsage();
            return 0;
        case vantrell::MakeBookArgs::Error:
            std::cerr << "vantrell-makebook: " << message << "\n\n" << vantrell::makeBookUsage();
            return 2;
        case vantrell::MakeBookArgs::Run:
            break;
    }
    return vantrell::runMakeBook(options, std::cout, std::cerr);
}
