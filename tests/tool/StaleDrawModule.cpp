// A drawing module built from another version of draw/DrawModule.h, which
// rm4font must refuse before it calls anything in it.
#include "draw/DrawModule.h"

extern "C" __attribute__((visibility("default"))) const rm4::DrawFunctions* Rm4DrawFunctions()
{
    static constexpr rm4::DrawFunctions Offered{rm4::DrawInterfaceVersion - 1, nullptr, nullptr};
    return &Offered;
}
