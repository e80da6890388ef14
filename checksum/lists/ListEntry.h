#pragma once

#include "checksum/engine/Algorithm.h"

#include <string>

// One entry of a checksum list: a file named relative to the list's folder and the digest the list gives
// for it.
struct ListEntry {
    std::string name;   // the file's name as bytes, escapes undone; relative to the list's folder
    std::string digest; // hex digits in lower case, blanks of a grouped form removed
    Algorithm algorithm = Algorithm::Md5;
    int line = 0; // 1-based line of the decoded text where the entry starts
    // Whether a tag or the list's name gives the algorithm; otherwise it is inferred from the digest's length.
    bool algorithmNamed = false;
};
