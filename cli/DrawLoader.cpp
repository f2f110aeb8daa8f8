/*
 * Works out where the module lies from the running program's own path, opens it, and takes the
 * table of functions its entry point returns. Each step must succeed before the next, and every
 * failure becomes a ToolError with the same beginning. The accepted table is kept, so later calls
 * return it at once.
 */
#include "cli/DrawLoader.h"

#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#ifndef RM4_DRAW_MODULE
#error "RM4_DRAW_MODULE names the module's path relative to the folder rm4font is in"
#endif

namespace rm4 {

namespace {

constexpr const char* CannotLoad = "cannot load the PNG drawing module: ";

std::string LastDlError()
{
    // dlerror clears the message it returns, so it is called once and its result kept.
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

} // namespace

std::string DrawModulePath()
{
    std::error_code error;
    // The program itself, its symbolic links resolved.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw ToolError(Concat(CannotLoad, "cannot tell where rm4font is: ", error.message()));
    // A program in /a/bin with a module path of ../lib/m.so gives /a/lib/m.so.
    return (program.parent_path() / RM4_DRAW_MODULE).lexically_normal().string();
}

const DrawFunctions& LoadDrawModule()
{
    // Set only once every check has passed, so a call after a failed one tries again.
    static const DrawFunctions* functions = nullptr;
    if (functions != nullptr)
        return *functions;
    const std::string path = DrawModulePath();
    // Never unloaded, not even when it is refused: the program ends soon
    // after, and Qt's libraries are not made to be unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw ToolError(Concat(CannotLoad, LastDlError()));
    const auto entry = reinterpret_cast<DrawModuleEntryFunction>(dlsym(module, DrawModuleEntry));
    if (entry == nullptr)
        throw ToolError(Concat(CannotLoad, LastDlError()));
    const DrawFunctions* offered = entry();
    if (offered == nullptr || offered->interfaceVersion != DrawInterfaceVersion)
        throw ToolError(Concat(CannotLoad, path, " was built for another version of rm4font"));
    functions = offered;
    return *functions;
}

} // namespace rm4
