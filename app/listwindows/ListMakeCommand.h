#pragma once

#include "checksum/make/ListMaker.h"

#include <cstdio>
#include <string>
#include <vector>

// `--create PATH... --no-gui`: makes a checksum list with no window and no Qt application object, and
// words on the standard error what the maker reports as codes: files left out and why, files that could
// not be read, a list it would not replace.
namespace ListMakeCommand {

struct Request {
    std::vector<std::string> paths;
    Algorithm algorithm = Algorithm::Sha256;
    ListMaker::Format format = ListMaker::Format::Gnu;
    std::string output; // empty: outFd
    bool force = false;
};

// The words for what the maker found, one line each, without the program's prefix.
std::vector<std::string> describe(const ListMaker::Result& result, const Request& request);

// Makes the list; the list goes to outFd when the request names no output. Returns the exit status: 0 when
// the list was written with every file found, 1 otherwise.
int run(const Request& request, int outFd, std::FILE* err);

} // namespace ListMakeCommand
