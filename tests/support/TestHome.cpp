#include "tests/support/TestHome.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace rm4::test {

namespace {

const char* const HomeVariables[][2] = {
    {"HOME", ""},
    {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_DATA_HOME", "/.local/share"},
    {"XDG_CACHE_HOME", "/.cache"},
    {"XDG_STATE_HOME", "/.local/state"},
};

} // namespace

TestHome::TestHome()
{
    if (!dir_.isValid()) {
        std::fputs("cannot create a temporary home folder\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    for (const auto& [name, below] : HomeVariables) {
        const QString path = dir_.path() + QString::fromLatin1(below);
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    // Qt wants the runtime folder private to the user, as the temporary
    // folder is.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
}

TestHome::~TestHome() = default;

} // namespace rm4::test
