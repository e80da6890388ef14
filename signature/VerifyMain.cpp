// ferrow-md5-verify: checks a checksum list's signatures for the program, which runs it with a time limit.
#include "signature/ListSignature.h"

int main(int argc, char** argv) {
    return ListSignature::helperMain(argc, argv);
}
