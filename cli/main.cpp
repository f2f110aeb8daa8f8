#include "cli/App.h"

#include <iostream>

int main(int argc, char* argv[])
{
    std::ios::sync_with_stdio(false);
    return rm4::RunRm4Font(argc, argv, std::cout, std::cerr);
}
