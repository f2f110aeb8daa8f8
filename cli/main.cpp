/*
 * Prepares the process, runs the command line with standard output going through a checked buffer,
 * and reports a failed write there.
 */
#include "cli/App.h"
#include "image/ImageFile.h"
#include "tool/CheckedOutput.h"
#include "tool/Commands.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char* argv[])
{
    rm4::HoldStandardDescriptors();
    rm4::InstallSaveCleanup();
    std::ios::sync_with_stdio(false);
    rm4::CheckedOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    const int status = rm4::RunRm4Font(argc, argv, out, std::cerr);
    // Checked last, since a write error must replace even a successful status.
    if (const int error = output.finish(); error != 0) {
        std::cerr << "rm4font: standard output: " << rm4::IoErrorMessage(error) << '\n';
        return rm4::ExitError;
    }
    return status;
}
