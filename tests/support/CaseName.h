// Names the cases of a parameterized test after their `name` field, so that
// each case is listed as Suite/Test.Method/Name:
//   INSTANTIATE_TEST_SUITE_P(Sizes, LoadTest, testing::ValuesIn(Cases), rm4::test::CaseName());
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace rm4::test {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

} // namespace rm4::test
