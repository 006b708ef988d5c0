#pragma once

#include <gtest/gtest.h>
#include <string>

// Names each row of a parameterised test by the row's name field:
// INSTANTIATE_TEST_SUITE_P(Rows, Suite, testing::ValuesIn(rows), RowName());
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};
