#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each case of a parameterised test after its `name` member, so the
// test names stay short, readable and the same from run to run. Use it as the
// last argument of INSTANTIATE_TEST_SUITE_P; names may hold letters, digits
// and '_' only.
struct ParamName
{
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return std::string(info.param.name);
    }
};
