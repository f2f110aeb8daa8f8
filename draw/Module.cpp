// The entry point of librm4draw.so, the one symbol it exports; its name is
// DrawModuleEntry.
#include "draw/DrawModule.h"
#include "draw/Drawing.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) const rm4::DrawFunctions* rm4_draw_functions()
{
    static constexpr rm4::DrawFunctions functions{rm4::DrawInterfaceVersion, rm4::DrawSheetPng, rm4::DrawPagePng};
    return &functions;
}

static_assert(std::is_same_v<decltype(&rm4_draw_functions), rm4::DrawModuleEntryFunction>);
