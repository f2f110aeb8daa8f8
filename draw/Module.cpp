// The entry point of librm4draw.so, the one symbol it exports; its name is
// DrawModuleEntry.
#include "draw/DrawModule.h"
#include "draw/Drawing.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) const rm4::DrawFunctions* Rm4DrawFunctions()
{
    static constexpr rm4::DrawFunctions Offered{rm4::DrawInterfaceVersion, rm4::DrawSheetPng, rm4::DrawPagePng};
    return &Offered;
}

static_assert(std::is_same_v<decltype(&Rm4DrawFunctions), rm4::DrawModuleEntryFunction>);
