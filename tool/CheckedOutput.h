// The standard output of rm4font, with every write checked: nothing the
// tool prints may be lost without it saying so.
#pragma once

#include <array>
#include <streambuf>

namespace rm4 {

// A stream buffer that writes to a descriptor as it fills. The first write
// that fails is kept and everything after it dropped, so finish() can tell
// the caller that the output is incomplete.
class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int fd);
    ~CheckedOutput() override;
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // Writes what is still held: 0 once everything is out, or the errno of
    // the first write that failed.
    int finish();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void writeHeld();

    int fd_;
    int error_ = 0;
    std::array<char, 16384> held_{};
};

// Makes sure descriptors 0, 1 and 2 are open before anything else is: a
// file opened later must never take the number of a closed standard
// stream, or text meant for the terminal would land in it. A closed one is
// opened on /dev/null for reading only, so that a write to it still fails
// with EBADF, as it would have.
void HoldStandardDescriptors();

} // namespace rm4
