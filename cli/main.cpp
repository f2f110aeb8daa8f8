#include "cli/App.h"
#include "image/ImageFile.h"

#include <iostream>

int main(int argc, char* argv[])
{
    rm4::InstallSaveCleanup();
    std::ios::sync_with_stdio(false);
    return rm4::RunRm4Font(argc, argv, std::cout, std::cerr);
}
