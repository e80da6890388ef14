// ferrow-md5-sign: signs a checksum list for the program, which can stop it at any time.
#include "signature/ListSigning.h"

int main(int argc, char** argv) {
    return ListSigning::helperMain(argc, argv);
}
