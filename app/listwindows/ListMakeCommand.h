#pragma once

#include "checksum/make/ListMaker.h"
#include "signature/ListSigning.h"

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
    // --sign: the list signed inside (Clear) or LIST.asc beside it (Detached), with localUser's key, else
    // the default key.
    enum class Sign { None, Clear, Detached };
    Sign sign = Sign::None;
    std::string localUser;
    ListSigning::Options signing; // the GnuPG home and programs; the user's own by default
};

// What signing the list gave, for describe() to word.
struct Signing {
    ListSigning::SignResult result;
    std::string userId; // the signer's primary user ID, when the key list gave it
    std::string text;   // the list's text as it was given to sign: a refused line is named from it
};

// The words for what the maker found, one line each, without the program's prefix; signing: what signing
// the list gave, when it was asked for.
std::vector<std::string> describe(const ListMaker::Result& result, const Request& request,
                                  const Signing* signing = nullptr);

// Makes the list; the list goes to outFd when the request names no output. Returns the exit status: 0 when
// the list was written (and signed, when asked) with every file found, 1 otherwise.
int run(const Request& request, int outFd, std::FILE* err);

} // namespace ListMakeCommand
